#pragma once
// "areadamage": the unit that runs it hits, once, every unit of the other side within
// the given radius (and sector, for units that damage by sector), acting for the moment
// as a unit of the given type: the default (tower) hurts creeps, "creep" hurts the
// player's units.
#include <string>

#include "battle/UnitType.h"
#include "scenes/EventBase.h"

class EventAreaDamage : public EventBase {
public:
    void execute(NodeExt* owner) override;
    // "radius" (default: the unit's own), "sector" (degrees), "asunittype" (a unit type name).
    void setParam(const std::string& name, const std::string& value) override;
    std::string getParam(const std::string&) override { return std::string(); }

    float getRadius() const { return _radius; }
    float getSector() const { return _sector; }
    UnitType getAsUnitType() const { return _asUnitType; }

private:
    float _radius = 0;
    float _sector = 360;
    UnitType _asUnitType = UnitType::tower;
};
