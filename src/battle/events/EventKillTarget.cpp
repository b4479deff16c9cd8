/*
 * Sets one victim's health to 0: the front of the unit's target list when no name was given,
 * otherwise the unit the current UnitHost finds by that name. Without a victim nothing happens.
 */
#include "battle/events/EventKillTarget.h"

#include "battle/Unit.h"
#include "battle/UnitHost.h"

void EventKillTarget::setParam(const std::string& name, const std::string& value) {
    if (name == "target") {
        _target = value;
    } else {
        EventBase::setParam(name, value);
    }
}

void EventKillTarget::execute(NodeExt* owner) {
    Unit* unit = dynamic_cast<Unit*>(owner);
    if (!unit) return;
    IntrusivePtr<Unit> victim;
    if (_target.empty()) {
        const std::vector<IntrusivePtr<Unit>>& targets = unit->getTargets();
        if (!targets.empty()) victim = targets.front();
    } else if (UnitHost* host = UnitHost::current()) {
        victim = host->getUnitByName(_target);
    }
    if (victim) victim->setCurrentHealth(0);
}
