#pragma once
// Easing: a timed action whose progress runs along a curve instead of a straight line.
#include "engine/Action.h"

namespace bw {

enum class EaseCurve {
    In, Out, InOut,  // polynomial with a rate
    BounceIn, BounceOut, BounceInOut,
    BackIn, BackOut, BackInOut,  // overshoot past the ends
    SineIn, SineOut, SineInOut,
};

constexpr bool easeTakesRate(EaseCurve c) { return c == EaseCurve::In || c == EaseCurve::Out || c == EaseCurve::InOut; }

// The curve's value at t in [0, 1]; 0 at t = 0 and 1 at t = 1 for every curve.
float easeValue(EaseCurve curve, float t, float rate = 2.0f);

// Wraps a timed action and feeds it eased progress; exactly 0 and 1 at the ends, so the
// wrapped action's end state is exact.
class ActionEase : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    void cancel() override;
    EaseCurve getCurve() const { return _curve; }
    float getRate() const { return _rate; }
    FiniteTimeAction* getInner() const { return _inner.get(); }

protected:
    ActionEase(IntrusivePtr<FiniteTimeAction> inner, EaseCurve curve, float rate);
    // A rate that is not positive (or not a number) would blow up the curve: logged, 1 used.
    static float checkedRate(float rate);

    IntrusivePtr<FiniteTimeAction> _inner;
    EaseCurve _curve;
    float _rate;
    bool _innerStarted = false;
};

template <EaseCurve C>
class EaseAction : public ActionEase {
public:
    // Null for a null or endless action.
    static IntrusivePtr<EaseAction> create(const IntrusivePtr<Action>& action)
        requires(!easeTakesRate(C))
    {
        auto timed = asTimed(action);
        return timed ? make_intrusive<EaseAction>(timed, 1.0f) : nullptr;
    }
    static IntrusivePtr<EaseAction> create(const IntrusivePtr<Action>& action, float rate)
        requires(easeTakesRate(C))
    {
        auto timed = asTimed(action);
        return timed ? make_intrusive<EaseAction>(timed, checkedRate(rate)) : nullptr;
    }
    IntrusivePtr<Action> clone() const override {
        return make_intrusive<EaseAction>(cloneAs<FiniteTimeAction>(*_inner), _rate);
    }
    EaseAction(IntrusivePtr<FiniteTimeAction> inner, float rate) : ActionEase(std::move(inner), C, rate) {}
};

using EaseIn = EaseAction<EaseCurve::In>;
using EaseOut = EaseAction<EaseCurve::Out>;
using EaseInOut = EaseAction<EaseCurve::InOut>;
using EaseBounceIn = EaseAction<EaseCurve::BounceIn>;
using EaseBounceOut = EaseAction<EaseCurve::BounceOut>;
using EaseBounceInOut = EaseAction<EaseCurve::BounceInOut>;
using EaseBackIn = EaseAction<EaseCurve::BackIn>;
using EaseBackOut = EaseAction<EaseCurve::BackOut>;
using EaseBackInOut = EaseAction<EaseCurve::BackInOut>;
using EaseSineIn = EaseAction<EaseCurve::SineIn>;
using EaseSineOut = EaseAction<EaseCurve::SineOut>;
using EaseSineInOut = EaseAction<EaseCurve::SineInOut>;

}  // namespace bw
