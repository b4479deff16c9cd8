/*
 * Offers to open a closed tower place for gold, in two taps: activate puts a confirmation over the
 * tapped dig button, and confirmSelect closes the menu and has the board open the place at
 * clickPoint. onChangeMoney chooses between the affordable and unaffordable button of the current
 * step; which step that is, it reads from the visibility of the confirm buttons, not from a field.
 * hidden guards both tap handlers, so taps arriving after closing do nothing.
 */
#include "battlescreen/MenuDig.h"

#include "battle/GameBoard.h"
#include "battle/mlTowersInfo.h"
#include "battlescreen/GameLayer.h"
#include "battlescreen/TowerPlace.h"
#include "battlescreen/TutorialManager.h"

bool MenuDig::init(GameLayer& owner) {
    if (!loadDescription(owner, kDescription)) return false;
    digItem = item("dig");
    digUnItem = item("dig_un");
    confirmItem = item("confirm");
    confirmUnItem = item("confirm_un");
    if (digItem) digItem->setCallback([this](bw::Ref* s) { activate(s, true); });
    if (digUnItem) digUnItem->setCallback([this](bw::Ref* s) { activate(s, false); });
    if (confirmItem) confirmItem->setCallback([this](bw::Ref* s) { confirmSelect(s, true); });
    if (confirmUnItem) confirmUnItem->setCallback([this](bw::Ref* s) { confirmSelect(s, false); });
    const int cost = mlTowersInfo::shared().getDigCost();
    setCostLabel(digItem, cost);
    setCostLabel(digUnItem, cost);
    setVisible(this, false);
    return true;
}

bool MenuDig::affordable() const {
    // Having exactly the price is enough; without a layer nothing is affordable.
    return layer && mlTowersInfo::shared().getDigCost() <= layer->getGameBoard().getMoneyLevel();
}

void MenuDig::appearance() {
    if (!hidden) return;
    hidden = false;
    setVisible(this, true);
    if (menu) menu->setEnabled(true);
    runEvent("appearance");
    listenMoney(true);
    // All four are hidden first so that onChangeMoney finds no confirmation visible and starts
    // with the dig pair.
    for (mlMenuItem* button : {digItem, digUnItem, confirmItem, confirmUnItem}) setVisible(button, false);
    onChangeMoney();
    place();
    scheduleUpdate();
}

void MenuDig::disappearance() {
    if (hidden) return;
    hidden = true;
    if (menu) menu->setEnabled(false);
    listenMoney(false);
    if (!runEvent("disappearance")) setVisible(this, false);
    for (mlMenuItem* button : {digItem, digUnItem, confirmItem, confirmUnItem}) setVisible(button, false);
    unscheduleUpdate();
}

void MenuDig::onChangeMoney() {
    const bool can = affordable();
    const bool confirming = (confirmItem && confirmItem->isVisible()) || (confirmUnItem && confirmUnItem->isVisible());
    if (confirming) {
        showPair(confirmItem, confirmUnItem, can);
        setVisible(digItem, false);
        setVisible(digUnItem, false);
    } else {
        showPair(digItem, digUnItem, can);
    }
}

void MenuDig::activate(bw::Ref* sender, bool can) {
    if (hidden) return;
    mlMenuItem* confirm = can ? confirmItem : confirmUnItem;
    if (confirm) {
        if (auto* button = dynamic_cast<bw::Node*>(sender)) confirm->setPosition(button->getPosition());
        confirm->setVisible(true);
        setVisible(digItem, false);
        setVisible(digUnItem, false);
    }
    runEvent("onclick");
    // Without a matching confirm button the first tap already confirms.
    if (!confirm) confirmSelect(sender, can);
}

void MenuDig::confirmSelect(bw::Ref*, bool can) {
    if (hidden || !layer) return;
    const bw::Vec2 point = clickPoint;
    // Closing comes first: hidden is then set, so a second confirm during the work below returns
    // at its first line.
    disappearance();
    if (can) {
        layer->getGameBoard().activateTowerPlace(layer->getTowerPlaceInLocation(point));
        layer->resetSelectedPlace();
    } else {
        TutorialManager::shared().dispatch("level_haventgear_dig");
    }
    runEvent("onconfirm");
}
