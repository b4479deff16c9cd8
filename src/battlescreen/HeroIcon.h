#pragma once
// The hero's button ("heroicon" in descriptions): pressed, it switches the battle to hero
// mode and back; its "progress" bar shows the hero's health, and it is disabled and
// dimmed while the hero is dead.
#include "battle/Unit.h"
#include "scenes/mlMenuItem.h"

class HeroIcon : public mlMenuItem {
public:
    ~HeroIcon() override;
    // Follows the hero's health (null lets go of it).
    void setHero(Unit* hero);
    Unit* getHero() const { return hero.get(); }
    // The hero's description shows it as selected while a destination is awaited.
    void showCancel(bool on);

private:
    void onHealth(float current, float full);

    IntrusivePtr<Unit> hero;
};
