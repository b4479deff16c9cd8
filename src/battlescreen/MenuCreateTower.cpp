/*
 * Runs the tower choice at an open place: init sorts the buttons into normal ones and unaffordable
 * twins, appearance shows the menu, and a tap goes through onActivate to confirmSelect, which asks
 * the layer to build. Gold and the excluded list decide in onChangeMoney which twin of a type is
 * visible. appearance and disappearance both do nothing while the lock is held, and each takes it
 * anew for the length of the opening animation. currentItem is the tapped button, and
 * selectedTower keeps its type name without the "_un" ending.
 */
#include "battlescreen/MenuCreateTower.h"

#include "battlescreen/TutorialManager.h"
#include <algorithm>

#include "battle/GameBoard.h"
#include "battle/mlTowersInfo.h"
#include "battlescreen/GameLayer.h"
#include "engine/ActionComposite.h"
#include "engine/ActionInstants.h"
#include "engine/ActionTransform.h"
#include "engine/Label.h"
#include "lang/Language.h"
#include "storage/UserData.h"

namespace {

// Caps the label only: a tower costing 1200 shows 999, while onChangeMoney still compares the full
// 1200 with the gold.
constexpr int kCostShownAtMost = 999;

void setLabel(bw::Node* parent, const std::string& name, const std::string& text) {
    if (!parent) return;
    if (auto* label = dynamic_cast<bw::Label*>(parent->getChildByName(name))) label->setString(text);
}

}  // namespace

// The figures follow level and the text follows textLevel, so MenuTower can show the numbers of a
// level 3 tower with the level 1 text.
void fillTowerDescription(bw::Node* desc, const std::string& name, int level, int textLevel) {
    if (!desc) return;
    const mlTowersInfo& towers = mlTowersInfo::shared();
    setLabel(desc, "name", Language::shared().string(name + "_name", 10));
    setLabel(desc, "dmg", std::to_string(towers.get_dmg(name, level)));
    setLabel(desc, "rng", std::to_string(towers.get_rng(name, level)));
    setLabel(desc, "spd", std::to_string(towers.get_spd(name, level)));
    setLabel(desc, "text", Language::shared().string(towers.get_desc(name, textLevel), 10));
}

bool MenuCreateTower::init(GameLayer& owner) {
    if (!loadDescription(owner, kDescription)) return false;
    // The confirm buttons are found in a pass of their own, so that the next pass can tell them
    // from tower buttons whatever the order of the children.
    for (bw::Node* child : menu->getChildren()) {
        auto* button = dynamic_cast<mlMenuItem*>(child);
        if (!button) continue;
        const std::string& name = button->getName();
        if (name == "confirm") {
            confirmItem = button;
            button->setCallback([this](bw::Ref* s) { confirmSelect(s, true); });
        } else if (name == "confirm_un") {
            confirmUnItem = button;
            button->setCallback([this](bw::Ref* s) { confirmSelect(s, false); });
        }
    }
    setVisible(confirmItem, false);
    setVisible(confirmUnItem, false);
    for (bw::Node* child : menu->getChildren()) {
        auto* button = dynamic_cast<mlMenuItem*>(child);
        if (!button || button == confirmItem || button == confirmUnItem) continue;
        const std::string& name = button->getName();
        // "archer_un" has 9 characters, so the last 3 are compared from index 6 and the type
        // becomes "archer"; a name of just "_un" is too short to count as a twin.
        const bool un = name.size() > 3 && name.compare(name.size() - 3, 3, "_un") == 0;
        const std::string type = un ? name.substr(0, name.size() - 3) : name;
        if (un) unItems[type] = button;
        else items[type] = button;
        button->setCallback([this, un](bw::Ref* s) { onActivate(s, !un); });
        // Must follow setCallback above, because setBlockButton replaces that callback; a type at
        // upgrade level 0 cannot be chosen, and tapping it just closes the menu.
        if (UserData::shared().tower_upgradeLevel(type) == 0) setBlockButton(button);
    }
    // The lock lasts as long as this action; if it is missing or is not an interval action, the
    // 0.5 default stays.
    if (auto appear = getAction("appearance"))
        if (auto* timed = dynamic_cast<bw::ActionInterval*>(appear.get())) appearanceDuration = timed->getDuration();
    setVisible(this, false);
    return true;
}

void MenuCreateTower::setBlockButton(mlMenuItem* button) {
    button->setCallback([this](bw::Ref* s) { onBlocked(s); });
    const std::string lockImage = getParamCollection().get("image_lock");
    if (!lockImage.empty()) {
        button->setImageNormal(lockImage);
        button->setImageSelected(lockImage);
    }
}

void MenuCreateTower::onBlocked(bw::Ref*) {
    if (layer) layer->resetSelectedPlace();
    disappearance();
}

void MenuCreateTower::lock() {
    locked = true;
    // Each lock gets its own serial, so a timer left from an earlier lock cannot release a later
    // one: if lock 1 is cut short by unlock and lock 2 begins, timer 1 finds 1 != 2 and does
    // nothing.
    const unsigned serial = ++lockSerial;
    runAction(bw::Sequence::create(bw::DelayTime::create(appearanceDuration), bw::CallFunc::create([this, serial] {
                                       if (serial == lockSerial) unlock();
                                   })).get());
}

void MenuCreateTower::appearance() {
    if (locked || !hidden) return;
    lock();
    hidden = false;
    setVisible(this, true);
    // Clears currentItem before onChangeMoney below, which skips that button when it sets
    // visibility.
    hideConfirmButton();
    runEvent("appearance");
    listenMoney(true);
    changeCost();
    onChangeMoney();
    place();
    scheduleUpdate();
}

void MenuCreateTower::disappearance() {
    if (locked || hidden) return;
    lock();
    hidden = true;
    hideConfirmButton();
    if (!runEvent("disappearance")) setVisible(this, false);
    if (layer) layer->hideRadius();
    listenMoney(false);
    unscheduleUpdate();
}

void MenuCreateTower::hideConfirmButton() {
    if (!confirmItem) return;
    setVisible(confirmItem, false);
    setVisible(confirmUnItem, false);
    if (currentItem) currentItem->setVisible(true);
    currentItem = nullptr;
}

int MenuCreateTower::costOf(const std::string& name) const {
    return static_cast<int>(mlTowersInfo::shared().getCost(name, 1));
}

void MenuCreateTower::changeCost() {
    for (const auto& [type, button] : items) {
        const int cost = std::min(costOf(type), kCostShownAtMost);
        setCostLabel(button, cost);
        auto un = unItems.find(type);
        if (un != unItems.end()) setCostLabel(un->second, cost);
    }
}

bool MenuCreateTower::isExcluded(const std::string& name) const {
    return std::find(excluded.begin(), excluded.end(), name) != excluded.end();
}

// With a price of 100, 99 gold shows the "_un" twin and 100 gold the normal button; an excluded
// type shows its twin at any amount of gold.
void MenuCreateTower::onChangeMoney() {
    if (!layer) return;
    const int gold = layer->getGameBoard().getMoneyLevel();
    for (const auto& [type, button] : items) {
        const bool offered = costOf(type) <= gold && !isExcluded(type);
        auto un = unItems.find(type);
        // The chosen button stays hidden under its confirmation.
        if (button != currentItem) setVisible(button, offered);
        if (un != unItems.end() && un->second != currentItem) setVisible(un->second, !offered);
    }
    // A waiting unaffordable confirmation turns into the real one in the same spot once the gold
    // reaches the price, so the player need not choose again.
    if (confirmItem && confirmUnItem && confirmUnItem->isVisible()) {
        const std::string& type = selectedTower;
        if (costOf(type) <= gold && !isExcluded(type)) {
            confirmUnItem->setVisible(false);
            confirmItem->setPosition(confirmUnItem->getPosition());
            confirmItem->setVisible(true);
        }
    }
}

void MenuCreateTower::setExcludedTowers(const std::list<std::string>& names) {
    excluded = names;
    onChangeMoney();
}

void MenuCreateTower::addExludedTower(const std::string& name) {
    excluded.push_back(name);
    onChangeMoney();
}

void MenuCreateTower::removeExludedTower(const std::string& name) {
    excluded.remove(name);
    onChangeMoney();
}

void MenuCreateTower::onActivate(bw::Ref* sender, bool affordable) {
    if (hidden) return;
    auto* button = dynamic_cast<mlMenuItem*>(sender);
    if (!button) return;
    hideConfirmButton();
    // Set after hideConfirmButton, which shows the previously tapped button again and clears this
    // field.
    currentItem = button;
    std::string name = button->getName();
    if (!affordable && name.size() > 3) name = name.substr(0, name.size() - 3);
    if (confirmItem) {
        mlMenuItem* confirm = affordable ? confirmItem : confirmUnItem;
        if (confirm) {
            confirm->setPosition(button->getPosition());
            confirm->setVisible(true);
            button->setVisible(false);
        }
    }
    selectedTower = name;
    runEvent("onclick");
    runEvent("onclickby_" + name);
    buildDescription(name);
    if (layer) layer->showRadius(clickPoint, mlTowersInfo::shared().radiusInPixels(name, 1));
    if (!confirmItem) confirmSelect(sender, affordable);
}

void MenuCreateTower::buildDescription(const std::string& name) { fillTowerDescription(getChildByPath("desc"), name, 1, 1); }

void MenuCreateTower::confirmSelect(bw::Ref*, bool affordable) {
    if (hidden || !layer) return;
    if (!affordable) {
        // The choice stays open, unless a tutorial page about gold takes its place.
        if (TutorialManager::shared().dispatch("level_haventgear_build")) disappearance();
        return;
    }
    const std::string name = selectedTower;
    hideConfirmButton();
    runEvent("onconfirm");
    // Refused here as the board refuses it: a type this level does not offer.
    if (!isExcluded(name)) layer->buildTower(name);
    // A choice confirmed while the menu is still opening closes it all the same: the lock
    // keeps the opening and closing from overlapping, not the menu open after its use.
    unlock();
    // Locks again under a new serial, so the timer still running from the opening cannot release
    // the closing lock early.
    disappearance();
}
