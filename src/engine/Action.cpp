/*
 * Run bookkeeping shared by the actions: startWithTarget() resets it, step() turns elapsed time
 * into a progress value for the virtual update(), and stop() clears the target.
 */
#include "engine/Action.h"

#include <algorithm>

namespace bw {

void Action::startWithTarget(Node* target) {
    _target = target;
    _cancelled = false;
}

void Action::stop() { _target = nullptr; }

void Action::update(float) {}

FiniteTimeAction::FiniteTimeAction(float duration) : _duration(duration > 0 ? duration : 0) {}

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _done = false;
}

void ActionInstant::step(float) {
    _done = true;
    update(1);
}

IntrusivePtr<FiniteTimeAction> asTimed(const IntrusivePtr<Action>& action) {
    if (!action || !action->isTimed()) return nullptr;
    return IntrusivePtr<FiniteTimeAction>(dynamic_cast<FiniteTimeAction*>(action.get()));
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _elapsed = 0;
    _stepped = false;
}

void ActionInterval::step(float dt) {
    _stepped = true;
    if (dt > 0) _elapsed += dt;
    // Half a second into a 2-second action gives 0.25. A late frame is capped at 1, and duration 0
    // yields 1 without dividing.
    float t = _duration > 0 ? std::min(_elapsed / _duration, 1.0f) : 1.0f;
    update(t);
}

}  // namespace bw
