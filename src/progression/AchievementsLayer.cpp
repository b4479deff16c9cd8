/*
 * Builds the board from the achievement records: refresh fetches the names, loads one template per
 * record with its values as macros, and places the result by its cell. Nothing here follows the
 * counters, so later progress appears only after another refresh.
 */
#include "progression/AchievementsLayer.h"

#include <algorithm>
#include <set>

#include "core/Convert.h"
#include "progression/Achievements.h"
#include "progression/ScreenHelpers.h"
#include "scenes/xmlLoader.h"

IntrusivePtr<AchievementsLayer> AchievementsLayer::create() {
    auto layer = bw::make_intrusive<AchievementsLayer>();
    if (!layer->init()) return nullptr;
    return layer;
}

bool AchievementsLayer::init() {
    if (!LayerExt::init()) return false;
    // Must come before refresh, which looks up the board node and the parameters.
    load(kDescription);
    refresh();
    return true;
}

void AchievementsLayer::refresh() {
    bw::Node* board = getChildByPath("board");
    if (!board) board = this;
    // Old entries go first, so refresh can be repeated; without a "board" node this empties the
    // layer itself.
    board->removeAllChildren();
    const std::string item = params.get("itemtemplate");
    const bw::Vec2 start = strToPoint(params.get("board_start", "0x0"));
    const bw::Vec2 cell = strToPoint(params.get("cell_size", "300x-100"));
    std::set<std::string> names;
    Achievements& achievements = Achievements::shared();
    achievements.fetch(names);
    for (const std::string& name : names) {
        const Achievements::Info info = achievements.info(name);
        // Without the first test a goal of 0 would count as done at once.
        const bool done = info.goal > 0 && info.counter >= info.goal;
        IntrusivePtr<bw::Node> entry;
        {
            progression::MacroScope macros;
            macros.set("icon", info.icon.empty() ? "images/achievements/locked.png" : info.icon);
            macros.set("caption", info.description);
            // A counter can pass its goal: 105 of 100 is shown as "100/100".
            macros.set("progress", std::to_string(std::min(info.counter, info.goal)) + "/" + std::to_string(info.goal));
            macros.set("done", toStr(done));
            macros.set("award", std::to_string(info.award));
            entry = xmlLoader::load_node(item);
        }
        if (!entry) continue;
        // Without an icon of its own, the entry keeps the picture its template gave it.
        if (bw::Node* icon = entry->getChildByName("icon"); icon && !info.icon.empty())
            xmlLoader::setProperty(icon, "image", info.icon);
        entry->setName(name);
        // With the defaults, position 2x1 lands at (600, -100).
        entry->setPosition(start + bw::Vec2(info.position.x * cell.x, info.position.y * cell.y));
        board->addChild(entry.get());
    }
}

void pushAchievements() {
    if (IntrusivePtr<AchievementsLayer> layer = AchievementsLayer::create()) progression::pushModal(layer.get());
}
