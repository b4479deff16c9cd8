/*
 * Serves the menu of a built tower: setUnit binds it to a tower and refreshes prices and
 * description, appearance opens it, and an upgrade or sale ends in a call on the game board.
 * setUnit has to come before appearance, which does nothing without a unit; disappearance lets the
 * unit go, so the next opening needs setUnit again. An upgrade takes one tap, a sale two, with
 * sellArmed recording that the first has happened. onChangeMoney decides which upgrade button
 * shows.
 */
#include "battlescreen/MenuTower.h"

#include "battlescreen/TutorialManager.h"
#include <algorithm>

#include "battle/GameBoard.h"
#include "battle/UnitType.h"
#include "battle/mlTowersInfo.h"
#include "battlescreen/GameLayer.h"
#include "battlescreen/MenuCreateTower.h"
#include "core/Convert.h"

bool MenuTower::init(GameLayer& owner) {
    if (!loadDescription(owner, kDescription)) return false;
    upgradeItem = item("upgrade");
    upgradeUnItem = item("upgrade_un");
    sellItem = item("sell");
    confirmItem = item("confirm");
    confirmUnItem = item("confirm_un");
    lockItem = item("lock");
    if (upgradeItem) upgradeItem->setCallback([this](bw::Ref* s) { confirmUpgrade(s, true); });
    if (sellItem) sellItem->setCallback([this](bw::Ref* s) { activateSell(s, false); });
    if (lockItem) lockItem->setCallback([this](bw::Ref* s) { lockClick(s); });
    setVisible(this, false);
    return true;
}

int MenuTower::upgradeCost() const {
    // The price of the next level: a level 2 tower asks for the cost of level 3. Without a unit it
    // is 0.
    return unit ? static_cast<int>(mlTowersInfo::shared().getCost(unit->getName(), static_cast<int>(unit->getLevel()) + 1))
                : 0;
}

bool MenuTower::sellOffered() const {
    if (!unit || !layer) return false;
    if (unit.get() == layer->getGameBoard().getBaseUnit() || unit->getType() == UnitType::base) return false;
    const std::string param = unit->getParamCollection().get("showmenu_sell");
    // The tower's own parameter wins on any level; only when it is empty does the level count, and
    // index 0 then offers no sale.
    return param.empty() ? layer->getGameBoard().getCurrentLevelIndex() != 0 : strToBool(param);
}

void MenuTower::setUnit(Unit* next) {
    // Passing the same unit again refreshes the figures and leaves an armed sale armed.
    if (unit.get() != next) {
        hideConfirmations();
        if (layer) layer->hideRadius();
    }
    unit = next;
    if (!unit) return;
    const std::string& name = unit->getName();
    const int level = static_cast<int>(unit->getLevel());
    setCostLabel(upgradeItem, upgradeCost());
    setCostLabel(upgradeUnItem, upgradeCost());
    setCostLabel(sellItem, static_cast<int>(mlTowersInfo::shared().getSellCost(name, level)));
    checkUpgradeButtonPosition();
    clickPoint = unit->getPosition();
    const int shown = std::min(level, static_cast<int>(unit->getMaxLevel()));
    fillTowerDescription(getChildByPath("desc"), name, shown, 1);
    // While the menu is closed, button visibility and the range circle are left to appearance.
    if (!hidden) {
        setVisible(sellItem, sellOffered());
        onChangeMoney();
        if (layer) layer->showRadius(unit->getPosition(), unit->getRadius());
        place();
    }
}

void MenuTower::checkUpgradeButtonPosition() {
    if (!unit) return;
    // A position for this tower type goes before the default; with neither, the buttons stay where
    // they are.
    std::string text = getParamCollection().get("posupgrade_" + unit->getName());
    if (text.empty()) text = getParamCollection().get("posupgrade_default");
    if (text.empty()) return;
    const bw::Vec2 at = strToPoint(text);
    if (upgradeItem) upgradeItem->setPosition(at);
    if (upgradeUnItem) upgradeUnItem->setPosition(at);
}

void MenuTower::appearance() {
    if (!unit || !layer) return;
    layer->showRadius(unit->getPosition(), unit->getRadius());
    // A menu that is already open only has its range circle drawn again.
    if (!hidden) return;
    hidden = false;
    const std::string upgrade = unit->getParamCollection().get("showmenu_upgrade");
    const bool upgradeOffered = upgrade.empty() || strToBool(upgrade);
    setVisible(sellItem, sellOffered());
    setVisible(this, true);
    if (menu) menu->setEnabled(true);
    runEvent("appearance");
    runEvent(upgradeOffered ? "show_upgradebutton" : "hide_upgradebutton");
    checkUpgradeButtonPosition();
    listenMoney(true);
    onChangeMoney();
    // Has to follow onChangeMoney, which shows one of the two upgrade buttons.
    if (!upgradeOffered) {
        setVisible(upgradeItem, false);
        setVisible(upgradeUnItem, false);
    }
    hideConfirmations();
    place();
    scheduleUpdate();
}

void MenuTower::disappearance() {
    if (hidden) return;
    hidden = true;
    if (menu) menu->setEnabled(false);
    if (!runEvent("disappearance")) setVisible(this, false);
    // Drops this menu's reference, which is why confirmUpgrade and confirmSell hold the tower in a
    // local pointer of their own before closing.
    unit = nullptr;
    listenMoney(false);
    hideConfirmations();
    if (layer) layer->hideRadius();
    unscheduleUpdate();
}

void MenuTower::hideConfirmations() {
    setVisible(confirmItem, false);
    setVisible(confirmUnItem, false);
    sellArmed = false;
}

void MenuTower::onChangeMoney() {
    if (!unit || !layer) return;
    showPair(upgradeItem, upgradeUnItem, upgradeCost() <= layer->getGameBoard().getMoneyLevel());
    checkLockedUpgrade();
}

void MenuTower::checkLockedUpgrade() {
    setVisible(lockItem, false);
    // At the highest level there is nothing to buy, so both buttons go; this runs after showPair,
    // which would bring one back.
    if (unit && unit->getLevel() >= unit->getMaxLevel()) {
        setVisible(upgradeItem, false);
        setVisible(upgradeUnItem, false);
    }
}

void MenuTower::confirmUpgrade(bw::Ref*, bool affordable) {
    if (hidden || !unit || !layer) return;
    IntrusivePtr<Unit> tower = unit;
    hideConfirmations();
    disappearance();
    if (!affordable) {
        TutorialManager::shared().dispatch("level_haventgear_upgrade");
        return;
    }
    if (layer->getGameBoard().upgradeTower(tower.get())) TutorialManager::shared().dispatch("level_upgradetower");
}

void MenuTower::activateSell(bw::Ref*, bool) {
    // Without a confirm button no sale can start, as there is no one-tap path here.
    if (hidden || !confirmItem || !sellOffered()) return;
    confirmItem->setCallback([this](bw::Ref* s) { confirmSell(s, true); });
    setVisible(confirmUnItem, false);
    confirmItem->setPosition(sellItem->getPosition());
    confirmItem->setVisible(true);
    sellArmed = true;
    if (layer) layer->hideRadius();
}

void MenuTower::confirmSell(bw::Ref*, bool) {
    // sellArmed keeps the sale to its second tap; hideConfirmations clears it on closing or on a
    // change of tower.
    if (hidden || !unit || !layer || !sellArmed) return;
    IntrusivePtr<Unit> tower = unit;
    setVisible(confirmItem, false);
    disappearance();
    layer->getGameBoard().removeTower(tower.get());
}

void MenuTower::lockClick(bw::Ref*) { disappearance(); }
