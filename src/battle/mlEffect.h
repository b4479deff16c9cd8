#pragma once
// A unit's combat record: what its hits do (damage, critical hits, elemental
// damage-over-time, slow-down), how it withstands hits (armor, resistances), and the status
// effects currently acting on it. A hit is always computed between two records: the
// attacker's and the victim's (this one).
#include <pugixml.hpp>

class Unit;

class mlEffect {
    // Damage-over-time counted by update() and not yet collected; next to the timers that
    // every frame reads.
    float _pendingExtendedDamage = 0.0f;

public:
    // -- status effects acting on this unit ("negative") --
    float velocityMoveRate = 1.0f;      // current slow-down factor on this unit's speed
    float velocityMoveTimeLeft = 0.0f;  // seconds
    float armorLowRate = 0.0f;          // loaded; no damage rule reads it
    float armorLowTimeLeft = 0.0f;      // seconds
    float extendedDamageRate = 0.0f;    // damage per second
    float extendedDamageTimeLeft = 0.0f;
    // Elemental exposure received (rate x time / resistance, summed); reset when the
    // damage-over-time ends.
    float fireAccumulator = 0.0f;
    float iceAccumulator = 0.0f;
    float electroAccumulator = 0.0f;

    // -- what this unit does and withstands ("positive") --
    float damage = 0.0f;
    float armor = 0.0f;  // percent of direct damage absorbed
    bool isCanStoppedMove = false;
    float crit = 0.0f;  // probability of a critical hit
    float critvalue = 1.0f;
    float fireRate = 0.0f, iceRate = 0.0f, electroRate = 0.0f;  // inflicted, per second
    float velocityRate = 1.0f;                                  // inflicted slow-down factor
    float fireTime = 0.0f, iceTime = 0.0f, electroTime = 0.0f;  // inflicted duration
    float velocityTime = 0.0f;
    float fireResist = 1.0f, electroResist = 1.0f, iceResist = 1.0f;  // divisors of incoming rates
    float moveResist = 1.0f;                                          // multiplier of incoming slow-down

    // Reads the "effects" section (children "negative" and "positive"); every field is read
    // each time, a missing attribute resets it to its default.
    void load(const pugi::xml_node& node);
    // Copies every field except the owner (projectiles carry their shooter's record).
    void copyFrom(const mlEffect& other);

    // Counts the status timers down. The damage-over-time of this frame is taken here, from
    // the time that was left before the countdown, so that a rate r for t seconds deals
    // exactly r x t; collect it with computeExtendedDamage().
    void update(float dt) {
        // Most units suffer nothing most of the time: then there is nothing to count.
        if (extendedDamageTimeLeft == 0.0f && velocityMoveTimeLeft == 0.0f && armorLowTimeLeft == 0.0f &&
            fireAccumulator == 0.0f && iceAccumulator == 0.0f && electroAccumulator == 0.0f)
            return;
        countDownTimers(dt);
    }

    // Puts the attacker's status effects on this record. Strengths and times never stack:
    // the stronger rate, the stronger slow-down and the longer time win, each on its own.
    void applyEffects(const mlEffect& attacker);
    // Direct damage of one hit by `attacker` on this record's owner (armor and a critical
    // draw applied); the caller scales it by its hit rate.
    float computeDamage(const mlEffect& attacker);
    // Current slow-down factor; 1.0 exactly once the slow-down has run out.
    float computeMoveVelocityRate() {
        if (velocityMoveTimeLeft > 0.0f) return velocityMoveRate > 0.0f ? velocityMoveRate : 0.0f;
        velocityMoveRate = 1.0f;
        return 1.0f;
    }
    // Damage-over-time of the frames counted by update() since the last call.
    float computeExtendedDamage() {
        const float dealt = _pendingExtendedDamage;
        _pendingExtendedDamage = 0.0f;
        if (extendedDamageTimeLeft <= 0.0f) extendedDamageRate = 0.0f;
        return dealt;
    }

    Unit* getOwner() const { return _owner; }
    void setOwner(Unit* owner) { _owner = owner; }

private:
    void countDownTimers(float dt);
    // The multiplier of one critical draw by `attacker`: its critvalue or 1.
    static float criticalDraw(const mlEffect& attacker);

    Unit* _owner = nullptr;  // the unit that carries this record; not owned
};
