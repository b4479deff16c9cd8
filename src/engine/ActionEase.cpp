/*
 * Bends linear progress along a curve and passes the result to a wrapped action. The wrapper
 * copies the inner action's duration, starts and stops it along with itself, and drives it through
 * update() with eased values. easeValue() holds no state, and its bounce and back curves are built
 * by mirroring or halving one base shape.
 */
#include "engine/ActionEase.h"

#include <cmath>

#include "engine/Log.h"

namespace bw {

namespace {
constexpr float kPi = 3.14159265358979323846f;
constexpr float kBackOvershoot = 1.70158f;          // about 10% past the end
constexpr float kBackInOutOvershoot = 1.70158f * 1.525f;

// Falling ball: a parabola and three ever smaller bounces, ending at 1.
float bounce(float t) {
    // k is 2.75 squared, so the first arc reaches exactly 1 at t = 1 / 2.75. The later arcs also
    // meet 1 at their joints: the second has half width 0.5 / 2.75, which gives 0.25 + 0.75.
    constexpr float k = 7.5625f;
    if (t < 1 / 2.75f) return k * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return k * t * t + 0.984375f;
}

// Below t = s / (s + 1), about 0.63 for s = 1.70158, the result is negative, which is the pull
// back before the move; at t = 1 it is 1.
float backIn(float t, float s) { return t * t * ((s + 1) * t - s); }
}  // namespace

float easeValue(EaseCurve curve, float t, float rate) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (curve) {
        case EaseCurve::In: return std::pow(t, rate);
        case EaseCurve::Out: return std::pow(t, 1 / rate);
        // Two mirrored halves that meet at 0.5. With rate 2, t = 0.25 gives 0.125 and t = 0.75
        // gives 0.875.
        case EaseCurve::InOut:
            t *= 2;
            if (t < 1) return 0.5f * std::pow(t, rate);
            return 1 - 0.5f * std::pow(2 - t, rate);
        case EaseCurve::BounceIn: return 1 - bounce(1 - t);
        case EaseCurve::BounceOut: return bounce(t);
        case EaseCurve::BounceInOut:
            if (t < 0.5f) return (1 - bounce(1 - 2 * t)) * 0.5f;
            return bounce(2 * t - 1) * 0.5f + 0.5f;
        case EaseCurve::BackIn: return backIn(t, kBackOvershoot);
        case EaseCurve::BackOut: return 1 - backIn(1 - t, kBackOvershoot);
        case EaseCurve::BackInOut:
            if (t < 0.5f) return backIn(2 * t, kBackInOutOvershoot) * 0.5f;
            return 1 - backIn(2 - 2 * t, kBackInOutOvershoot) * 0.5f;
        case EaseCurve::SineIn: return 1 - std::cos(t * kPi / 2);
        case EaseCurve::SineOut: return std::sin(t * kPi / 2);
        case EaseCurve::SineInOut: return -0.5f * (std::cos(kPi * t) - 1);
    }
    return t;
}

// The base is initialized before _inner, so the duration is read before the pointer is moved away.
// inner must not be null.
ActionEase::ActionEase(IntrusivePtr<FiniteTimeAction> inner, EaseCurve curve, float rate)
    : ActionInterval(inner->getDuration()), _inner(std::move(inner)), _curve(curve), _rate(rate) {}

float ActionEase::checkedRate(float rate) {
    if (rate > 0) return rate;
    logf("ease rate [%g] is not positive; easing linearly", static_cast<double>(rate));
    return 1;
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
    _innerStarted = true;
}

void ActionEase::stop() {
    // The flag keeps stop() from reaching an inner action that was not started or has already been
    // stopped.
    if (_innerStarted) _inner->stop();
    _innerStarted = false;
    ActionInterval::stop();
}

void ActionEase::cancel() {
    Action::cancel();
    _inner->cancel();
}

// The back curves pass values below 0 or above 1 to the inner action.
void ActionEase::update(float t) { _inner->update(easeValue(_curve, t, _rate)); }

}  // namespace bw
