/*
 * Ties a menu button to a unit's health: setHero registers an observer under the button's id, and
 * each report reaches onHealth, which updates the bar and the enabled state.
 */
#include "battlescreen/HeroIcon.h"

#include <algorithm>

#include "battle/MachineUnit.h"
#include "engine/ProgressTimer.h"

HeroIcon::~HeroIcon() { setHero(nullptr); }

void HeroIcon::setHero(Unit* next) {
    // The observer captures this, so it must be removed before the unit is let go; the destructor
    // passes null for that reason.
    if (hero) hero->healthObservers().remove(extensionId());
    hero = next;
    if (!hero) return;
    hero->healthObservers().add(extensionId(), [this](float current, float full) { onHealth(current, full); });
    // Called once directly, so the button is right before the first change. With default health
    // 100 and rate 1.5, a current health of 75 shows as 50 percent.
    onHealth(hero->getCurrentHealth(), hero->getDefaultHealth() * hero->getRate());
}

void HeroIcon::onHealth(float current, float full) {
    if (auto* bar = dynamic_cast<bw::ProgressTimer*>(getChildByName("progress")))
        bar->setPercentage(full > 0 ? std::clamp(current / full, 0.0f, 1.0f) * 100 : 0);
    const FiniteState::State* state = hero ? hero->current_state() : nullptr;
    const bool dead = hero && (hero->isDying() || (state && state->get_name() == MachineUnit::state_death));
    setEnabled(!dead);
    setCascadeOpacityEnabled(true);
    setOpacity(dead ? 128 : 255);
}

void HeroIcon::showCancel(bool on) {
    if (hero) hero->runEvent(on ? "onselect" : "ondeselect");
}
