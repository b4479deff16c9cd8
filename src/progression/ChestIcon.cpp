/*
 * Builds a dropped chest, decides its award at once and pays it when the chest is opened. init
 * picks the award first because the description is loaded with macros that depend on it. The award
 * then stays in the icon until get pays it and empties it, so a repeated call pays nothing.
 */
#include "progression/ChestIcon.h"

#include <algorithm>

#include "core/Convert.h"
#include "scenes/xmlLoader.h"
#include "engine/Random.h"
#include "progression/InventoryLayer.h"
#include "progression/ScreenHelpers.h"

std::function<double()> ChestIcon::uniform = [] { return bw::visualRandom().next01(); };

IntrusivePtr<ChestIcon> ChestIcon::create(const bw::Vec2& point, const bw::Size& area) {
    auto icon = bw::make_intrusive<ChestIcon>();
    if (!icon->init(point, area)) return nullptr;
    return icon;
}

void ChestIcon::createAward() {
    award.reset();
    const std::vector<ChestAward> awards = loadChestAwards();
    const int index = pickChestAward(awards, uniform);
    if (index >= 0) award = awards[static_cast<size_t>(index)];
}

bool ChestIcon::init(const bw::Vec2& point, const bw::Size& area) {
    if (!NodeExt::init()) return false;
    createAward();
    setPosition(point);
    setContentSize(bw::Size(0, 0));
    // The landing point stays 100 inside the field. The inner max keeps the upper limit from
    // falling below the lower one, which std::clamp requires: a width of 150 gives the limits 100
    // and 100.
    const float x = std::clamp(point.x, 100.f, std::max(100.f, area.width - 100));
    const float y = std::clamp(point.y - 50, 100.f, std::max(100.f, area.height - 100));
    // The macros have to be set before the description is loaded below, since loading is what
    // reads them.
    progression::MacroScope macros;
    macros.set("to_pos_x", toStr(x));
    macros.set("to_pos_y", toStr(y));
    const bool gearAward = award && award->isGear();
    macros.set("awardtype_gear", toStr(gearAward));
    macros.set("awardtype_scores", toStr(award && !gearAward));
    if (gearAward) {
        macros.set("gear_name", award->gearName);
        macros.set("gear_level", std::to_string(award->gearLevel));
    } else {
        const int kind = award ? award->moneyKind() : 0;
        macros.set("money_count", std::to_string(award ? award->moneyValue() : 0));
        macros.set("money_type", kind == 1 ? "@" : kind == 6 ? "\\" : "&");
    }
    NodeExt::load(kDescription);
    if (bw::Node* picture = getChildByPath("content/gear"); picture && gearAward)
        xmlLoader::setProperty(picture, "image", "images::inventory/gear/" + award->gearName + ".png");
    runEvent("appearance");
    return true;
}

void ChestIcon::get() {
    if (!award) return;
    if (!award->apply()) InventoryLayer::expandInventory(true);  // the gear does not fit and is lost
    // Cleared whether or not the payment worked, so enlarging the inventory afterwards does not
    // bring the gear back.
    award.reset();
}

void ChestIcon::open() {
    get();
    setEnabled(false);
    runEvent("open");
}

NodeCallback ChestIcon::get_callback_by_description(const std::string& name) {
    if (name == "open") {
        // The callback keeps the id and not a pointer, so a call after the chest is gone finds
        // nothing and does nothing.
        const uint32_t id = extensionId();
        return [id](bw::Ref*) {
            if (auto* icon = dynamic_cast<ChestIcon*>(NodeExt::findAlive(id))) icon->open();
        };
    }
    return NodeExt::get_callback_by_description(name);
}

void dropChest(bw::Node* objects, const bw::Vec2& point, const bw::Size& area) {
    if (!objects) return;
    if (IntrusivePtr<ChestIcon> chest = ChestIcon::create(point, area)) objects->addChild(chest.get(), 9000);
}
