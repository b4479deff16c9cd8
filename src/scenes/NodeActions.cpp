/*
 * Implements actions that switch a node's enabled property and one that counts a number on a
 * label. The two switches do their work in update() and go through xmlLoader::setProperty, so they
 * need no knowledge of the target's class. The counting action settles its start value in
 * startWithTarget() and then writes an interpolated value, with prefix and suffix, on each
 * update().
 */
#include "scenes/NodeActions.h"

#include <climits>
#include <cmath>

#include "core/Convert.h"
#include "engine/Label.h"
#include "scenes/xmlLoader.h"

IntrusivePtr<ActionEnable> ActionEnable::create() { return make_intrusive<ActionEnable>(); }
IntrusivePtr<bw::Action> ActionEnable::clone() const { return create(); }
void ActionEnable::update(float) {
    if (_target) xmlLoader::setProperty(_target, xmlLoader::kEnabled, "yes");
}

IntrusivePtr<ActionDisable> ActionDisable::create() { return make_intrusive<ActionDisable>(); }
IntrusivePtr<bw::Action> ActionDisable::clone() const { return create(); }
void ActionDisable::update(float) {
    if (_target) xmlLoader::setProperty(_target, xmlLoader::kEnabled, "no");
}

ActionText::ActionText(float duration, bool fromGiven_, float from_, float to_, bool integer_, std::string prefix_,
                       std::string suffix_)
    : bw::ActionInterval(duration),
      integer(integer_),
      fromGiven(fromGiven_),
      from(from_),
      to(to_),
      prefix(std::move(prefix_)),
      suffix(std::move(suffix_)) {}

IntrusivePtr<ActionText> ActionText::create(float duration, float to, bool integer, const std::string& prefix,
                                            const std::string& suffix) {
    return make_intrusive<ActionText>(duration, false, 0.f, to, integer, prefix, suffix);
}

IntrusivePtr<ActionText> ActionText::create(float duration, float from, float to, bool integer,
                                            const std::string& prefix, const std::string& suffix) {
    return make_intrusive<ActionText>(duration, true, from, to, integer, prefix, suffix);
}

// Copies the settings but not startValue, which the clone works out from its own target when it
// starts.
IntrusivePtr<bw::Action> ActionText::clone() const {
    return make_intrusive<ActionText>(_duration, fromGiven, from, to, integer, prefix, suffix);
}

void ActionText::startWithTarget(bw::Node* target) {
    bw::ActionInterval::startWithTarget(target);
    startValue = from;
    if (!fromGiven) {
        auto* label = dynamic_cast<bw::Label*>(target);
        startValue = label ? strToFloat(label->getString()) : 0.f;
    }
}

void ActionText::update(float t) {
    auto* label = dynamic_cast<bw::Label*>(_target);
    if (!label) return;
    // From 10 to 20 at t = 0.25 this gives 12.5, which the integer form shows as 12.
    const float v = startValue + (to - startValue) * t;
    std::string number;
    // NaN is tested separately because fmin and fmax return their other argument for it, which
    // would turn it into INT_MAX. The clamp is done in double, where both int limits are exact.
    if (integer) {
        // Truncated; kept inside the int range so that a wild value cannot overflow.
        const double clamped = std::isnan(v) ? 0.0 : std::fmax(std::fmin(static_cast<double>(v), INT_MAX), INT_MIN);
        number = std::to_string(static_cast<int>(clamped));
    } else {
        number = toStr(v);
    }
    label->setString(prefix + number + suffix);
}
