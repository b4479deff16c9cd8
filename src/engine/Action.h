#pragma once
// Base classes of timed actions: something that changes a node over time (or at once)
// while the action manager steps it once per frame.
#include "engine/Ref.h"

namespace bw {

class Node;

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    // A fresh, unstarted copy of the same recipe (the tag is not copied).
    virtual IntrusivePtr<Action> clone() const = 0;

    // Begins a run on `target`; every run starts from the target's state at this moment.
    virtual void startWithTarget(Node* target);
    // Ends the run (finished or removed); the action may be started again afterwards.
    virtual void stop();
    // Advances by dt seconds (called by the manager once per frame).
    virtual void step(float dt) = 0;
    // Applies progress t (0 = start, 1 = end; easings may overshoot either side).
    virtual void update(float t);
    virtual bool isDone() const = 0;

    // True when the action has a finite duration (everything except endless repeats
    // and groups that contain one).
    virtual bool isTimed() const { return false; }

    // Asks a running action to skip the rest of the current step; the manager uses it
    // when an action is removed from inside its own step (stop() follows after the step).
    virtual void cancel() { _cancelled = true; }
    bool isCancelled() const { return _cancelled; }

    Node* getTarget() const { return _target; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

protected:
    Node* _target = nullptr;
    bool _cancelled = false;

private:
    int _tag = INVALID_TAG;
};

// An action with a known length in seconds (0 for instant ones).
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return _duration; }
    bool isTimed() const override { return true; }

protected:
    // Negative and NaN durations count as 0, so no division by them ever happens.
    explicit FiniteTimeAction(float duration);
    float _duration = 0;
};

// Happens at once: update() does the work, one step finishes it.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return _done; }

protected:
    ActionInstant() : FiniteTimeAction(0) {}

private:
    bool _done = false;
};

// Spreads update(t) over its duration. The first step already counts its dt, so a
// 1-second action stepped by 0.25 shows progress 0.25; duration 0 ends on the first step.
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return _elapsed >= _duration && _stepped; }
    float getElapsed() const { return _elapsed; }

protected:
    explicit ActionInterval(float duration) : FiniteTimeAction(duration) {}

    float _elapsed = 0;
    bool _stepped = false;
};

// The action as a timed one, or null when it is null or endless.
IntrusivePtr<FiniteTimeAction> asTimed(const IntrusivePtr<Action>& action);

// Typed clone for composites that keep their parts as a known base type.
template <class T>
IntrusivePtr<T> cloneAs(const T& action) {
    IntrusivePtr<Action> copy = action.clone();
    return IntrusivePtr<T>(static_cast<T*>(copy.get()));
}

}  // namespace bw
