#pragma once
// The menu of a built tower (or the base), from "ini/gamescene/menutower.xml": upgrade
// ("upgrade", unaffordable "upgrade_un"), sell in two taps ("sell", then "confirm"),
// "lock" to close, the description under "desc" and the tower's range while open.
//
// Contract: nodes "content/menu" with buttons "upgrade", "upgrade_un", "sell",
// "confirm", "confirm_un", "lock"; "desc/name", "desc/text", "desc/dmg", "desc/rng",
// "desc/spd". Parameters: "posupgrade_" + tower type, "posupgrade_default", "clearance".
#include "battle/Unit.h"
#include "battlescreen/BattleMenu.h"

class MenuTower : public BattleMenu {
public:
    static constexpr const char* kDescription = "ini/gamescene/menutower.xml";

    bool init(GameLayer& owner);
    using NodeExt_::init;

    // Switching straight from one tower to another drops the first one's sale
    // confirmation and range circle.
    void setUnit(Unit* unit);
    Unit* getUnit() const { return unit.get(); }
    void appearance();
    void disappearance();
    void onChangeMoney() override;

    mlMenuItem* getSellButton() const { return sellItem; }
    mlMenuItem* getUpgradeButton() const { return upgradeItem; }
    mlMenuItem* getConfirmButton() const { return confirmItem; }
    bool isSellArmed() const { return sellArmed; }

    void activateSell(bw::Ref* sender, bool flag);
    void confirmSell(bw::Ref* sender, bool flag);
    void confirmUpgrade(bw::Ref* sender, bool affordable);
    void lockClick(bw::Ref* sender);

    // Selling is offered: never for the base; on the first level only when the tower asks.
    bool sellOffered() const;

private:
    void checkUpgradeButtonPosition();
    void checkLockedUpgrade();
    void hideConfirmations();
    int upgradeCost() const;

    IntrusivePtr<Unit> unit;
    mlMenuItem *upgradeItem = nullptr, *upgradeUnItem = nullptr, *sellItem = nullptr;
    mlMenuItem *confirmItem = nullptr, *confirmUnItem = nullptr, *lockItem = nullptr;
    bool sellArmed = false;
};
