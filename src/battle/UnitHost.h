#pragma once
// What a unit needs of the battle it lives in: area damage, new units on the board, the
// end of its death, lookup of its pair unit, hit effects and neighbours for healing. The
// board implements it; until a board runs, units work alone and these requests are
// dropped.
#include <string>
#include <vector>

#include "core/IntrusivePtr.h"
#include "engine/Geometry.h"
#include "engine/Ref.h"

class Unit;

class UnitHost {
public:
    virtual ~UnitHost() = default;

    // Every enemy of `attacker` within its radius (and sector) takes one hit from it.
    // Each hit goes through Unit::applyDamage, which credits the kill to the attacker on
    // the hit that takes a victim's health to 0, so the board must not count frags again.
    virtual void applyDamageBySector(Unit* attacker) = 0;
    // A unit made by another unit (a projectile) joins the battle.
    virtual void addUnit(const IntrusivePtr<Unit>& unit) = 0;
    // The unit's death has finished playing; the board lets it go.
    virtual void death(Unit* unit) = 0;
    // The first live unit with that node name, or null.
    virtual IntrusivePtr<Unit> getUnitByName(const std::string& name) = 0;
    // Shows the hit effect `name` from `source` to `target`.
    virtual void createEffect(Unit* source, Unit* target, const std::string& name) = 0;
    // Appends the live units whose position lies in the ellipse of `radius` around `center`.
    virtual void getTargetsByRadius(std::vector<Unit*>& out, const bw::Vec2& center, float radius) = 0;

    // The battle running now, or null.
    static UnitHost* current();
    // The board installs itself while it exists; returns the previous one.
    static UnitHost* setCurrent(UnitHost* host);
};

// Installs a host for the lifetime of the object (boards, tests).
class ScopedUnitHost {
public:
    explicit ScopedUnitHost(UnitHost* host) : _previous(UnitHost::setCurrent(host)) {}
    ~ScopedUnitHost() { UnitHost::setCurrent(_previous); }
    ScopedUnitHost(const ScopedUnitHost&) = delete;
    ScopedUnitHost& operator=(const ScopedUnitHost&) = delete;

private:
    UnitHost* _previous;
};
