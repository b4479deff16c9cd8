// Balance database overrides and gear factors of a unit.
#include <string>

#include "battle/BalanceRules.h"
#include "battle/Unit.h"
#include "engine/Log.h"
#include "progression/TowerEquipment.h"
#include "storage/DataBase.h"

void Unit::applyParamsFromBase() { applyParamsFromBase(DataBase::shared()); }

// Handles towers and creeps; a unit of another type passes through unchanged. Values are assigned
// rather than scaled, so this has to run before applyEquipment: run afterwards, it would overwrite
// the geared figures.
void Unit::applyParamsFromBase(const DataBase& base) {
    if (_type == UnitType::tower) {
        const std::string& table = getName();
        // The level is made signed before the subtraction, so level 1 reads row 0 and level 0
        // gives -1 instead of wrapping round to a huge number.
        const int row = static_cast<int>(_level) - 1;
        // A refused value (logged) leaves the description's value in place.
        auto has = [&](const char* field) { return balanceValueUsable(base, table, field, row); };
        auto value = [&](const char* field) { return base.get<float>(table, field, row); };
        if (has("fightdelay")) setShotDelay(value("fightdelay"));
        if (has("charge_volume")) setChargeVolume(base.get<int>(table, "charge_volume", row));
        if (has("charging")) setChargingDuration(value("charging"));
        if (has("radius")) setRadius(value("radius"));
        struct Column {
            const char* field;
            float mlEffect::*member;
        };
        // Pairs each column name with the record field it fills, so the loop below gives all of
        // them the same check. A further float field of the record needs only another entry here.
        static const Column columns[] = {
            {"damage", &mlEffect::damage},           {"electroRate", &mlEffect::electroRate},
            {"electroTime", &mlEffect::electroTime}, {"iceRate", &mlEffect::iceRate},
            {"iceTime", &mlEffect::iceTime},         {"fireRate", &mlEffect::fireRate},
            {"fireTime", &mlEffect::fireTime},       {"velocityRate", &mlEffect::velocityRate},
            {"velocityTime", &mlEffect::velocityTime},
        };
        for (const Column& column : columns)
            if (has(column.field)) _effect.*column.member = value(column.field);
        return;
    }

    if (_type == UnitType::creep) {
        static const std::string table = kCreepBalanceTable;
        const std::string& name = getName();
        // Creeps share one table, so the row has to be looked up first: the column named after the
        // unit holds, in row 0, the number of its own row. Without a usable entry there, no
        // override is applied.
        if (!balanceValueUsable(base, table, name, 0)) return;
        const int row = base.get<int>(table, name, 0);
        // NaN health or velocity 0 would keep the battle from ending: a refused value
        // (logged) leaves the description's value in place.
        auto has = [&](const char* field) { return balanceValueUsable(base, table, field, row); };
        auto value = [&](const char* field) { return base.get<float>(table, field, row); };
        if (has("health")) {
            // Default health is written before the current health because full health, which the
            // bar and observers measure against, is derived from it.
            _defaultHealth = _health = value("health");
            setCurrentHealth(_health);
        }
        if (has("armor")) _effect.armor = value("armor");
        if (has("electroResist")) _effect.electroResist = value("electroResist");
        if (has("velocity")) {
            _mover.setVelocity(value("velocity"));
            _mover.setDefaultVelocity(value("velocity"));
        }
        // A creep that costs no lives stays harmless whatever the table says.
        if (has("lifecost") && _lifeCost > 0) _lifeCost = base.get<int>(table, "lifecost", row);
    }
}

void Unit::applyEquipment() {
    const TowerEquipment& equipment = TowerEquipment::shared();
    const std::string& name = getName();
    EquipmentFactors factors;
    factors.damage = equipment.getDamage(name);
    factors.radius = equipment.getRadius(name);
    factors.rate = equipment.getRate(name);
    factors.crit = equipment.getCrit(name);
    factors.critvalue = equipment.getCritvalue(name);
    applyEquipment(factors);
}

void Unit::applyEquipment(const EquipmentFactors& given) {
    EquipmentFactors f = given;
    std::string replaced;
    // Turns a zero, negative or NaN factor into 1 and collects its name, so that one log line
    // covers them all, such as "damage,rate".
    auto positive = [&](float& factor, const char* what) {
        if (factor > 0) return;  // NaN fails this test too
        if (!replaced.empty()) replaced += ",";
        replaced += what;
        factor = 1.0f;
    };
    // The crit factor is not tested because it is added, which makes 0 its neutral value.
    positive(f.damage, "damage");
    positive(f.radius, "radius");
    positive(f.rate, "rate");
    positive(f.critvalue, "critvalue");
    if (!replaced.empty())
        bw::logf("Unit [%s]: equipment factors [%s] not positive, 1 used", getName().c_str(), replaced.c_str());

    _effect.damage *= f.damage;
    _effect.fireRate *= f.damage;
    _effect.iceRate *= f.damage;
    _effect.electroRate *= f.damage;
    _radius *= f.radius;
    // Rate divides, so a higher one shoots faster: a delay of 1.0 with rate 2 becomes 0.5. The
    // check above has already ruled out a zero divisor.
    setShotDelay(getShotDelay() / f.rate);
    setChargingDuration(getChargingDuration() / f.rate);
    _effect.crit += f.crit;
    _effect.critvalue *= f.critvalue;
}
