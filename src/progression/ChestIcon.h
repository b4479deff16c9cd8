#pragma once
// A chest dropped by a killed creep: it jumps from where the creep fell and waits on the
// battle field until tapped; its award (from "ini/chest.xml") is decided when it drops.
//
// Contract: "ini/layers/chest_icon.xml" with the events "appearance" and "open" and a
// button calling "open"; macros "to_pos_x", "to_pos_y", "money_count", "money_type",
// "awardtype_scores", "awardtype_gear", "gear_name", "gear_level" while it is built.
#include <functional>
#include <optional>

#include "core/IntrusivePtr.h"
#include "engine/Geometry.h"
#include "progression/ChestAward.h"
#include "scenes/NodeExtKinds.h"

class ChestIcon : public MenuExt {
public:
    static constexpr const char* kDescription = "ini/layers/chest_icon.xml";

    // `area` is the battle map's size, which keeps the chest inside the field.
    static IntrusivePtr<ChestIcon> create(const bw::Vec2& point, const bw::Size& area);
    bool init(const bw::Vec2& point, const bw::Size& area);
    using MenuExt::init;

    // Picks the award from the chest file (none when it holds nothing to pick).
    void createAward();
    // Pays the award (a gear only when it fits, else the enlarge question) and drops it.
    void get();
    // "open": get(), then the event "open".
    void open();

    const std::optional<ChestAward>& getAward() const { return award; }
    NodeCallback get_callback_by_description(const std::string& name) override;

    // The draws of the pick; the visual stream by default, so a chest never changes how a
    // battle plays on.
    static std::function<double()> uniform;

private:
    std::optional<ChestAward> award;
};

// Drops a chest on the battle field's objects node at `point`.
void dropChest(bw::Node* objects, const bw::Vec2& point, const bw::Size& area);
