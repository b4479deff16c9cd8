/*
 * Rolls the gears for a finished level, moves them into the inventory, then builds the result
 * description around them. The order inside init matters: the award must exist before the
 * description is loaded, because the load reads it through macros. Closing and restarting both
 * pass through gearPrepare, which may stop to ask about enlarging the inventory. pendingAction
 * remembers which button was pressed, so that the answer can repeat it. Callbacks that may run
 * later find the menu by its extension id and do nothing once it is gone.
 */
#include "battlescreen/VictoryMenu.h"

#include <algorithm>

#include "battlescreen/GameLayer.h"
#include "battlescreen/GameScene.h"
#include "battlescreen/RestartFuel.h"
#include "core/Macros.h"
#include "core/NodePath.h"
#include "engine/ActionInstants.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/MenuItem.h"
#include "progression/GearKinds.h"
#include "progression/GearRoll.h"
#include "progression/InventoryGear.h"
#include "progression/InventoryLayer.h"
#include "scenes/NodeActions.h"
#include "scenes/NodeKinds.h"
#include "scenes/xmlLoader.h"
#include "storage/UserData.h"

namespace {

// The game's buttons keep their own callback; plain engine items take the engine's.
void setButtonCallback(bw::Node* item, NodeCallback callback) {
    // A null item or a node of another type matches neither cast and is left alone, so callers may
    // pass the result of a failed child lookup.
    if (auto* button = dynamic_cast<MenuItemTarget*>(item)) button->setCallback(std::move(callback));
    else if (auto* plain = dynamic_cast<bw::MenuItem*>(item)) plain->setCallback(std::move(callback));
}

}  // namespace

IntrusivePtr<VictoryMenu> VictoryMenu::create(bool won, int gold, int stars) {
    auto menu = bw::make_intrusive<VictoryMenu>();
    if (!menu->init(won, gold, stars)) return nullptr;
    return menu;
}

VictoryMenu::~VictoryMenu() {
    // The listener was registered under this menu's extension id, so the same id removes it. The
    // cast gives null when no dialog was ever opened.
    if (auto* dialog = dynamic_cast<DialogConfirm*>(expandDialog.get())) dialog->observer.remove(extensionId());
}

bool VictoryMenu::init(bool won, int gold, int stars) {
    if (!NodeExt::init()) return false;
    // Bounds the star count for everything below: the macro loop, the rolls and the names "star0"
    // to "star3".
    stars = std::clamp(stars, 0, 3);
    setKeyboardEnabled(true);
    generateAward(stars);
    // Runs after generateAward has copied the award to shownAward, because moved gears are dropped
    // from award here.
    gearMove();
    load(kFolder, won ? "victory.xml" : "defeat.xml");
    // The macros are global, so they are erased as soon as the description has been built.
    // generateAward sets at most one group per star, so this range covers all it set.
    for (int i = 1; i <= stars; ++i) {
        const std::string n = std::to_string(i);
        xmlLoader::macros::erase("gear" + n);
        xmlLoader::macros::erase("level" + n);
        xmlLoader::macros::erase("gearvisible" + n);
    }
    const uint32_t id = extensionId();
    auto self = [id] { return dynamic_cast<VictoryMenu*>(NodeExt::findAlive(id)); };
    if (bw::Node* menu = getChildByName("menu")) {
        setButtonCallback(menu->getChildByName("close"), [self](bw::Ref* sender) {
            if (VictoryMenu* m = self()) m->cb_close(sender);
        });
        bw::Node* restartItem = menu->getChildByName("restart");
        setButtonCallback(restartItem, [self](bw::Ref* sender) {
            if (VictoryMenu* m = self()) m->cb_restart(sender);
        });
        auto* cost = restartItem ? dynamic_cast<bw::Label*>(restartItem->getChildByName("cost")) : nullptr;
        // The price is written only while a battle exists; otherwise the label keeps the text of
        // the description.
        if (cost && GameLayer::instanceIsCreate()) cost->setString(std::to_string(restartFuelCost()));
    }
    if (bw::Node* star = getChildByName("star" + std::to_string(stars))) star->setVisible(true);
    if (auto* score = getNodeByPath<bw::Label>(this, "score/value")) {
        score->setString("0");
        score->runAction(ActionText::create(1.0f, 0.0f, static_cast<float>(gold), true, std::string("@ "), std::string()).get());
    }
    const bw::Size design = bw::Director::instance().getDesignResolutionSize();
    const bw::Size size = getContentSize();
    // Starts at 1, so the menu is shrunk to fit the design resolution but never enlarged. A menu
    // 1000 wide on a design width of 800 gets 0.8. A zero dimension is skipped to avoid dividing
    // by it.
    float scale = 1;
    if (size.width > 0) scale = std::min(scale, design.width / size.width);
    if (size.height > 0) scale = std::min(scale, design.height / size.height);
    setScale(scale);
    runEvent("run");
    runEvent("stars" + std::to_string(stars));
    return true;
}

NodeCallback VictoryMenu::get_callback_by_description(const std::string& name) {
    const uint32_t id = extensionId();
    for (size_t i = 0; i < 3; ++i) {
        // The names count from 1 and the award index from 0: "info2" opens entry 1. Other names
        // fall through to NodeExt.
        if (name != "info" + std::to_string(i + 1)) continue;
        return [id, i](bw::Ref* sender) {
            if (auto* m = dynamic_cast<VictoryMenu*>(NodeExt::findAlive(id))) m->cb_info(sender, i);
        };
    }
    return NodeExt::get_callback_by_description(name);
}

// ---- the award ------------------------------------------------------------------------------------

void VictoryMenu::generateAward(int stars) {
    UserData& data = UserData::shared();
    // The stored counter holds the number of results before this one. It selects the fixed first
    // and second awards and goes up on defeats as well.
    const int n = data.get<int>(kAwardCounterKey, 0);
    data.write(kAwardCounterKey, n + 1);
    award.clear();
    if (n == 0) {
        // The first result ever teaches what gears are, whatever the stars.
        award = {{gear::kRate, 3}, {gear::kRadius, 1}, {gear::kRadius, 1}};
    } else if (n == 1) {
        // The conditions add up: two stars give the power and the rate gear, three stars all
        // three, none an empty award.
        if (stars >= 1) award.emplace_back(gear::kPower, 3);
        if (stars >= 2) award.emplace_back(gear::kRate, 3);
        if (stars >= 3) award.emplace_back(gear::kCrit, 2);
    } else {
        for (int i = 0; i < stars; ++i) {
            std::string kind;
            int level = 0;
            rollTheDiceForGear(kind, level);
            award.emplace_back(kind, level);
        }
    }
    // Limits the macros and the quest counters to one gear per star, even when the award holds
    // more.
    const int shown = std::min(stars, static_cast<int>(award.size()));
    for (int i = 1; i <= shown; ++i) {
        const auto& [kind, level] = award[static_cast<size_t>(i - 1)];
        const std::string n1 = std::to_string(i);
        xmlLoader::macros::set("gear" + n1, kind);
        xmlLoader::macros::set("level" + n1, std::to_string(level));
        xmlLoader::macros::set("gearvisible" + n1, "yes");
    }
    for (int i = 0; i < shown; ++i) {
        const auto& [kind, level] = award[static_cast<size_t>(i)];
        const std::string byLevel = "QuestTaskGearFind" + kind + std::to_string(level);
        const std::string byKind = "QuestTaskGearFind" + kind;
        // Each gear counts twice, under its kind with level and under its kind alone. The value is
        // read again for every gear, so equal gears add up: a first result with three stars raises
        // both radius counters by 2.
        data.write(byLevel, data.get<int>(byLevel, 0) + 1);
        data.write(byKind, data.get<int>(byKind, 0) + 1);
    }
    data.save();
    // Keeps the full list for cb_info, since award shrinks as gears enter the inventory.
    shownAward = award;
}

void VictoryMenu::gearMove() {
    InventoryGear& inventory = InventoryGear::shared();
    for (auto& [kind, level] : award) {
        if (level <= 0) continue;
        // A gear needs either a free slot or an equal gear already there. One that has neither
        // stays in award for a later attempt.
        if (!inventory.isFreeSpace() && !inventory.isExistEqual(kind, level)) continue;
        inventory.add(kind, level);
        // Level 0 marks the entry as moved; checkGears then erases it. Erasing inside the loop
        // would invalidate the iteration.
        level = 0;
    }
    checkGears();
}

void VictoryMenu::checkGears() {
    award.erase(std::remove_if(award.begin(), award.end(), [](const auto& entry) { return entry.second == 0; }),
                award.end());
}

bool VictoryMenu::isSpaceExist() {
    InventoryGear& inventory = InventoryGear::shared();
    std::list<std::list<GearItemPtr>> stacks;
    inventory.group(stacks);
    // Only gears without an equal one in the inventory need a slot of their own.
    const auto needed = std::count_if(award.begin(), award.end(),
                                      [&](const auto& e) { return !inventory.isExistEqual(e.first, e.second); });
    return needed <= inventory.capacity() - inventory.reservedSpace();
}

bool VictoryMenu::gearPrepare() {
    // Once the question has been asked, the action goes on whatever the room. Gears that still
    // don't fit remain in award and don't hold the player back.
    if (isSpaceExist() || expandAsked) {
        gearMove();
        return true;
    }
    // Set before the dialog is requested, because expandInventoryAnswer can call cb_restart or
    // cb_close, which come back here. Without it that path would ask again instead of finishing.
    expandAsked = true;
    IntrusivePtr<DialogConfirm> dialog = InventoryLayer::expandInventory(false);
    if (!dialog) {
        // Asked before and switched off: the enlargement was tried at once.
        expandInventoryAnswer(DialogConfirm::No);
        // The pending action has already been repeated inside the call above, so the outer caller
        // must stop here or it would run twice.
        return false;
    }
    const uint32_t id = extensionId();
    // Looks the menu up by id instead of keeping a pointer, so an answer that arrives after the
    // menu has gone touches nothing.
    dialog->observer.add(id, [id](int answer) {
        auto* menu = dynamic_cast<VictoryMenu*>(NodeExt::findAlive(id));
        return menu ? menu->expandInventoryAnswer(answer) : true;
    });
    expandDialog = dialog;
    return false;
}

bool VictoryMenu::expandInventoryAnswer(int answer) {
    // Yes: the inventory's own listener enlarges it; the next close or restart moves the gears.
    if ((answer & DialogConfirm::Yes) && !(answer & DialogConfirm::No)) return false;
    // Reached for every answer but a plain Yes; an answer with both bits set counts as No. The
    // repeated action passes gearPrepare because expandAsked is already set.
    gearMove();
    if (pendingAction == kRestart) cb_restart(nullptr);
    else if (pendingAction == kClose) cb_close(nullptr);
    return true;
}

// ---- buttons --------------------------------------------------------------------------------------

void VictoryMenu::cb_restart(bw::Ref*) {
    // Recorded before gearPrepare, which may need it at once to repeat the restart.
    pendingAction = kRestart;
    if (!gearPrepare()) return;
    if (!GameLayer::instanceIsCreate()) {
        removeFromParent();
        return;
    }
    // The gears were moved before this check, so a refusal leaves the menu open without losing
    // them.
    if (!canPayRestart()) return;
    restart();
}

void VictoryMenu::restart() {
    const uint32_t id = extensionId();
    // Done in an action, so the menu isn't taken down inside the handler of its own button.
    runAction(bw::CallFunc::create([id] {
        auto* menu = dynamic_cast<VictoryMenu*>(NodeExt::findAlive(id));
        if (!menu) return;
        // Keeps the menu alive after removeFromParent until the level has been restarted.
        IntrusivePtr<bw::Node> keep(menu);
        if (menu->expandDialog) menu->expandDialog->removeFromParent();
        menu->removeFromParent();
        if (GameScene* scene = GameScene::getInstance()) scene->restartLevel();
    }).get());
}

void VictoryMenu::cb_close(bw::Ref*) {
    pendingAction = kClose;
    close();
}

void VictoryMenu::close() {
    if (!gearPrepare()) return;
    // In a battle the scene is left as a whole; without one only the menu is removed.
    if (GameLayer::instanceIsCreate()) {
        if (GameScene* scene = GameScene::getInstance()) scene->exit();
        return;
    }
    removeFromParent();
}

void VictoryMenu::onKeyReleased(bw::KeyCode key, bw::Event*) {
    if (key == bw::KeyCode::Back) close();
}

void VictoryMenu::cb_info(bw::Ref*, size_t index) {
    // An index past the award, such as "info3" after a two-star result with two gears, opens the
    // "empty" page.
    const std::string kind = index < shownAward.size() ? shownAward[index].first : "empty";
    IntrusivePtr<bw::Node> node = xmlLoader::load_node("ini/unitinfo/levelaward_" + kind + ".xml");
    auto* layer = dynamic_cast<bw::Layer*>(node.get());
    auto* stack = dynamic_cast<LayerStackTarget*>(getScene());
    if (layer && stack) stack->pushLayer(layer, true, false);
}
