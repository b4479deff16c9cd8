/*
 * Deals one area hit by lending the unit temporary values: execute() saves its radius, type and
 * sector, overwrites them with the event's settings, has the current UnitHost apply the damage,
 * and then puts the saved values back. The settings arrive through setParam(), which passes names
 * it does not know to EventBase.
 */
#include "battle/events/EventAreaDamage.h"

#include "battle/Unit.h"
#include "battle/UnitHost.h"
#include "battle/events/EventParamText.h"
#include "engine/Log.h"

void EventAreaDamage::setParam(const std::string& name, const std::string& value) {
    if (name == "radius") {
        readEventFloat("areadamage", name, value, _radius);
    } else if (name == "sector") {
        readEventFloat("areadamage", name, value, _sector);
    } else if (name == "asunittype") {
        const UnitType type = strToUnitType(value);
        if (type == UnitType::none) {
            bw::logf("areadamage: unknown unit type [%s], [%s] kept", value.c_str(), unitTypeToStr(_asUnitType));
        } else {
            _asUnitType = type;
        }
    } else {
        EventBase::setParam(name, value);
    }
}

void EventAreaDamage::execute(NodeExt* owner) {
    Unit* unit = dynamic_cast<Unit*>(owner);
    UnitHost* host = UnitHost::current();
    if (!unit || !host) return;
    // Holds a reference for the whole call, so that the restoring setters below still have a live
    // unit if applying the damage releases it elsewhere.
    const IntrusivePtr<Unit> keep(unit);
    const float radius = unit->getRadius();
    const float sector = unit->getDamageBySectorAngle();
    const UnitType type = unit->getType();
    // Without a radius of its own the unit's radius reaches (items read theirs from the
    // balance table at the item's level).
    unit->setRadius(_radius > 0 ? _radius : radius);
    unit->setType(_asUnitType);
    unit->setDamageBySectorAngle(_sector);
    host->applyDamageBySector(unit);
    unit->setRadius(radius);
    unit->setDamageBySectorAngle(sector);
    unit->setType(type);
}
