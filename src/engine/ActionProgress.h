#pragma once
// Animates the percentage of a progress display (any PercentageTarget).
#include "engine/Action.h"

namespace bw {

class PercentageTarget;

// From the target's percentage at start to `percent`. Targets without a percentage are
// left unchanged (the time still passes).
class ProgressTo : public ActionInterval {
public:
    static IntrusivePtr<ProgressTo> create(float seconds, float percent);
    IntrusivePtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ProgressTo(float seconds, float percent) : ActionInterval(seconds), _to(percent) {}

protected:
    float _to;
    float _from = 0;
    PercentageTarget* _display = nullptr;
};

// From a given percentage to another.
class ProgressFromTo : public ProgressTo {
public:
    static IntrusivePtr<ProgressFromTo> create(float seconds, float fromPercent, float toPercent);
    IntrusivePtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    ProgressFromTo(float seconds, float fromPercent, float toPercent)
        : ProgressTo(seconds, toPercent), _givenFrom(fromPercent) {}

private:
    float _givenFrom;
};

}  // namespace bw
