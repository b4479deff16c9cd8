#pragma once
// A place on the map where a tower can be built, drawn from "ini/gamescene/towerplace.xml".
// A closed place must be dug open first; its description shows the two looks through the
// node events "opened" and "closed", and the selection through "selected"/"unselected".
#include <string>

#include "battle/LevelData.h"
#include "battle/TowerPlaceBase.h"
#include "engine/Sprite.h"
#include "scenes/NodeExt.h"

class TowerPlace : public bw::Sprite, public NodeExt, public TowerPlaceBase {
public:
    static constexpr const char* kDescription = "ini/gamescene/towerplace.xml";

    static IntrusivePtr<TowerPlace> create(const TowerPlaseDef& definition);
    bool init(const TowerPlaseDef& definition);
    using NodeExt::init;

    bw::Node* as_node_pointer() override { return this; }

    unsigned getCost() const { return cost; }
    void setCost(unsigned value) { cost = value; }

    // -- TowerPlaceBase --
    bw::Vec2 getPlacePosition() const override { return getPosition(); }
    const std::string& getPlaceName() const override { return getName(); }
    float getRateRadius() const override { return rateRadius; }
    void setRateRadius(float rate) override { rateRadius = rate; }
    bool getActive() const override { return active; }
    // Opens or closes the place and shows the matching look.
    void setActive(bool on) override;

    void selected();
    void unselected();

private:
    void changeView();

    float rateRadius = 1.0f;
    unsigned cost = 0;
    bool active = true;
};
