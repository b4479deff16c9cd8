#pragma once
// The menu of a closed tower place, from "ini/gamescene/menudig.xml": "dig" (or its
// unaffordable twin "dig_un") with the dig price on its "cost" label, then "confirm" /
// "confirm_un"; confirming an affordable dig opens the place.
//
// Contract: nodes "content/menu" with buttons "dig", "dig_un", "confirm", "confirm_un".
// Parameter: "clearance".
#include "battlescreen/BattleMenu.h"

class MenuDig : public BattleMenu {
public:
    static constexpr const char* kDescription = "ini/gamescene/menudig.xml";

    bool init(GameLayer& owner);
    using NodeExt_::init;

    void appearance();
    void disappearance();
    void onChangeMoney() override;
    void activate(bw::Ref* sender, bool affordable);
    void confirmSelect(bw::Ref* sender, bool affordable);

private:
    bool affordable() const;

    mlMenuItem *digItem = nullptr, *digUnItem = nullptr, *confirmItem = nullptr, *confirmUnItem = nullptr;
};
