/*
 * Computes what a hit does to this record and runs down the effects it leaves behind.
 * applyEffects() merges an attacker's slow-down and damage-over-time into the record,
 * countDownTimers() turns elapsed time into pending damage, and computeExtendedDamage() hands that
 * damage out once. computeDamage() handles the direct part of a hit and changes nothing in either
 * record.
 */
#include "battle/mlEffect.h"

#include <algorithm>

#include "battle/XmlAttributes.h"
#include "engine/Random.h"

namespace {

// Non-positive (and NaN) contributions count as nothing.
float positive(float value) { return value > 0.0f ? value : 0.0f; }

// rate / resistance, where a resistance that is not positive blocks the element entirely
// instead of dividing by zero or flipping the sign.
float resisted(float value, float resistance) { return resistance > 0.0f ? positive(value / resistance) : 0.0f; }

void countDown(float& timeLeft, float dt) { timeLeft = std::max(0.0f, timeLeft - dt); }

constexpr const char* kContext = "mlEffect";

}  // namespace

void mlEffect::load(const pugi::xml_node& node) {
    // A missing section is a null node in pugixml, where attribute lookups find nothing, so its
    // fields take the defaults given here.
    const pugi::xml_node negative = node.child("negative");
    velocityMoveRate = attrFloat(negative, "velocityMoveRate", 1.0f, kContext);
    velocityMoveTimeLeft = attrFloat(negative, "velocityMoveTimeLeft", 0.0f, kContext);
    armorLowRate = attrFloat(negative, "armorLowRate", 0.0f, kContext);
    armorLowTimeLeft = attrFloat(negative, "armorLowTimeLeft", 0.0f, kContext);
    extendedDamageRate = attrFloat(negative, "extendedDamageRate", 0.0f, kContext);
    extendedDamageTimeLeft = attrFloat(negative, "extendedDamageTimeLeft", 0.0f, kContext);

    // This local hides the helper positive() for the rest of the function.
    const pugi::xml_node positive = node.child("positive");
    damage = attrFloat(positive, "damage", 0.0f, kContext);
    armor = attrFloat(positive, "armor", 0.0f, kContext);
    isCanStoppedMove = attrBool(positive, "isCanStoppedMove", false);
    crit = attrFloat(positive, "crit", 0.0f, kContext);
    critvalue = attrFloat(positive, "critvalue", 1.0f, kContext);
    fireRate = attrFloat(positive, "fireRate", 0.0f, kContext);
    iceRate = attrFloat(positive, "iceRate", 0.0f, kContext);
    electroRate = attrFloat(positive, "electroRate", 0.0f, kContext);
    velocityRate = attrFloat(positive, "velocityRate", 1.0f, kContext);
    fireTime = attrFloat(positive, "fireTime", 0.0f, kContext);
    iceTime = attrFloat(positive, "iceTime", 0.0f, kContext);
    electroTime = attrFloat(positive, "electroTime", 0.0f, kContext);
    velocityTime = attrFloat(positive, "velocityTime", 0.0f, kContext);
    fireResist = attrFloat(positive, "fireResist", 1.0f, kContext);
    electroResist = attrFloat(positive, "electroResist", 1.0f, kContext);
    iceResist = attrFloat(positive, "iceResist", 1.0f, kContext);
    moveResist = attrFloat(positive, "moveResist", 1.0f, kContext);
}

void mlEffect::copyFrom(const mlEffect& other) {
    // The owner and this frame's uncollected damage belong to this record, not the copy.
    Unit* owner = _owner;
    // The assignment below overwrites these two members as well, so they are set aside first.
    const float pending = _pendingExtendedDamage;
    *this = other;
    _owner = owner;
    _pendingExtendedDamage = pending;
}

void mlEffect::countDownTimers(float dt) {
    // Written as a negation so that a NaN dt also becomes 0.
    if (!(dt > 0.0f)) dt = 0.0f;
    // Taken before the countdown: the last frame of a damage-over-time still counts.
    if (extendedDamageTimeLeft > 0.0f)
        _pendingExtendedDamage += positive(extendedDamageRate) * std::min(dt, extendedDamageTimeLeft);
    // With a rate of 10, 0.05 left and a dt of 0.1, the step above adds 0.5 and not 1; only then
    // may the time drop to 0.
    countDown(extendedDamageTimeLeft, dt);
    countDown(velocityMoveTimeLeft, dt);
    countDown(armorLowTimeLeft, dt);
    // Clearing the accumulators also lets update() take its early exit again once the other timers
    // have run out.
    if (extendedDamageTimeLeft <= 0.0f) {
        fireAccumulator = 0.0f;
        iceAccumulator = 0.0f;
        electroAccumulator = 0.0f;
    }
}

float mlEffect::criticalDraw(const mlEffect& attacker) {
    const double u = bw::gameRandom().next01();
    return u < attacker.crit ? attacker.critvalue : 1.0f;
}

void mlEffect::applyEffects(const mlEffect& a) {
    iceAccumulator += resisted(a.iceRate * a.iceTime, iceResist);
    fireAccumulator += resisted(a.fireRate * a.fireTime, fireResist);
    electroAccumulator += resisted(a.electroRate * a.electroTime, electroResist);

    // One draw serves all three elements. A fireRate of 6 against a fireResist of 2 with m = 1.5
    // adds 4.5 to the rate; the accumulators above ignore the draw.
    const float m = criticalDraw(a);
    const float rateSum = positive(m * resisted(a.fireRate, fireResist)) +
                          positive(m * resisted(a.iceRate, iceResist)) +
                          positive(m * resisted(a.electroRate, electroResist));
    const float timeSum = positive(a.fireTime) + positive(a.iceTime) + positive(a.electroTime);
    // Within one hit the element times add up: fire 2 and ice 3 make 5, which replaces a remaining
    // 4 but not a remaining 6.
    extendedDamageTimeLeft = std::max(extendedDamageTimeLeft, timeSum);
    extendedDamageRate = std::max(extendedDamageRate, rateSum);

    velocityMoveTimeLeft = std::max(velocityMoveTimeLeft, a.velocityTime);
    // The smaller factor is the stronger slow-down. A velocityRate of 0.5 with a moveResist of 1.5
    // gives 0.75, which replaces a current 1 but not a current 0.6.
    velocityMoveRate = positive(std::min(velocityMoveRate, a.velocityRate * moveResist));
}

float mlEffect::computeDamage(const mlEffect& attacker) {
    // Armor beyond 100 absorbs everything but never heals.
    const float factor = std::max(0.0f, 1.0f - armor / 100.0f);
    // Armor 25 leaves a factor of 0.75, so damage 40 with a successful draw and a critvalue of 2
    // deals 60. This draw is independent of the one in applyEffects().
    return factor * attacker.damage * criticalDraw(attacker);
}

