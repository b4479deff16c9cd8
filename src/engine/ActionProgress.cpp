/*
 * Drives the percentage of a target from a start value to an end value. startWithTarget() looks up
 * the target's percentage interface and update() writes to it.
 */
#include "engine/ActionProgress.h"

#include "engine/ActionTargets.h"
#include "engine/Node.h"

namespace bw {

IntrusivePtr<ProgressTo> ProgressTo::create(float seconds, float percent) {
    return make_intrusive<ProgressTo>(seconds, percent);
}
IntrusivePtr<Action> ProgressTo::clone() const { return make_intrusive<ProgressTo>(_duration, _to); }

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Null when the node does not implement PercentageTarget; update() then does nothing.
    _display = dynamic_cast<PercentageTarget*>(target);
    _from = _display ? _display->getPercentage() : 0;
}

void ProgressTo::update(float t) {
    if (!_target || !_display) return;
    // Going from 20 to 80, t = 0.25 gives 35. The end value is written directly to avoid rounding.
    _display->setPercentage(t >= 1 ? _to : _from + (_to - _from) * t);
}

IntrusivePtr<ProgressFromTo> ProgressFromTo::create(float seconds, float fromPercent, float toPercent) {
    return make_intrusive<ProgressFromTo>(seconds, fromPercent, toPercent);
}
IntrusivePtr<Action> ProgressFromTo::clone() const {
    return make_intrusive<ProgressFromTo>(_duration, _givenFrom, _to);
}

void ProgressFromTo::startWithTarget(Node* target) {
    ProgressTo::startWithTarget(target);
    // Must follow the base call, which sets _from to the current percentage.
    _from = _givenFrom;
}

}  // namespace bw
