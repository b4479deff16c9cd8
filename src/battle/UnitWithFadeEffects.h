#pragma once
// The creep kind: a unit that pulses in the colour of the element (fire, ice, electro)
// whose damage-over-time it suffers, one element at a time, fire first.
#include <string>

#include "battle/Unit.h"
#include "engine/Geometry.h"

class UnitWithFadeEffects : public Unit {
public:
    static IntrusivePtr<UnitWithFadeEffects> create(const std::string& directory, const std::string& file);

    // Enables colour cascading so that every child sprite takes the tint.
    bool init(const std::string& directory, const std::string& file) override;
    using Unit::init;
    // The unit's loading, then "color_fire", "color_ice", "color_electro" (RRGGBB).
    void load(const pugi::xml_node& element) override;
    using Unit::load;
    void update(float dt) override;
    // Any colour set from outside (an action, an event) is looked at again next frame.
    void setColor(const bw::Color3B& color) override;

    enum Element { fire = 0, ice = 1, electro = 2, none = -1 };
    Element getShownElement() const { return _shown; }
    const bw::Color3B& getElementColor(Element element) const { return _colors[element]; }

private:
    void updateTint(float dt);

    float _phases[3] = {0, 0, 0};
    Element _shown = none;
    bw::Color3B _colors[3] = {bw::Color3B(255, 0, 0), bw::Color3B(0, 255, 255), bw::Color3B(255, 255, 0)};
};
