#pragma once
// Interval actions on a node's geometry: wait, move, scale, skew, rotate, jump.
#include "engine/Action.h"
#include "engine/Geometry.h"

namespace bw {

class DelayTime : public ActionInterval {
public:
    static IntrusivePtr<DelayTime> create(float seconds);
    IntrusivePtr<Action> clone() const override;
    explicit DelayTime(float seconds) : ActionInterval(seconds) {}
};

// Moves by a fixed offset. Moves made meanwhile by others (code, other actions) are
// kept, so several relative moves on one node add up.
class MoveBy : public ActionInterval {
public:
    static IntrusivePtr<MoveBy> create(float seconds, const Vec2& delta);
    IntrusivePtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveBy(float seconds, const Vec2& delta) : ActionInterval(seconds), _delta(delta) {}

private:
    Vec2 _delta, _start, _previous;
};

// Moves to an absolute position and ends exactly there.
class MoveTo : public ActionInterval {
public:
    static IntrusivePtr<MoveTo> create(float seconds, const Vec2& position);
    IntrusivePtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveTo(float seconds, const Vec2& position) : ActionInterval(seconds), _end(position) {}

private:
    Vec2 _end, _start;
};

class ScaleTo : public ActionInterval {
public:
    static IntrusivePtr<ScaleTo> create(float seconds, float scale) { return create(seconds, scale, scale); }
    static IntrusivePtr<ScaleTo> create(float seconds, float sx, float sy);
    IntrusivePtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleTo(float seconds, float sx, float sy) : ActionInterval(seconds), _endX(sx), _endY(sy) {}

protected:
    float _endX, _endY;
    float _startX = 1, _startY = 1;
    float _deltaX = 0, _deltaY = 0;
};

// Multiplies the scale at start by the factors.
class ScaleBy : public ScaleTo {
public:
    static IntrusivePtr<ScaleBy> create(float seconds, float factor) { return create(seconds, factor, factor); }
    static IntrusivePtr<ScaleBy> create(float seconds, float fx, float fy);
    IntrusivePtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    ScaleBy(float seconds, float fx, float fy) : ScaleTo(seconds, fx, fy) {}
};

// Skew angles in degrees.
class SkewTo : public ActionInterval {
public:
    static IntrusivePtr<SkewTo> create(float seconds, float skewX, float skewY);
    IntrusivePtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    SkewTo(float seconds, float sx, float sy) : ActionInterval(seconds), _endX(sx), _endY(sy) {}

protected:
    float _endX, _endY;
    float _startX = 0, _startY = 0;
    float _deltaX = 0, _deltaY = 0;
};

class SkewBy : public SkewTo {
public:
    static IntrusivePtr<SkewBy> create(float seconds, float deltaX, float deltaY);
    IntrusivePtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    SkewBy(float seconds, float dx, float dy) : SkewTo(seconds, dx, dy) {}
};

// Turns the short way round (at most 180 degrees) and ends exactly on the given angle.
class RotateTo : public ActionInterval {
public:
    static IntrusivePtr<RotateTo> create(float seconds, float degrees);
    IntrusivePtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateTo(float seconds, float degrees) : ActionInterval(seconds), _end(degrees) {}

private:
    float _end, _start = 0, _delta = 0;
};

class RotateBy : public ActionInterval {
public:
    static IntrusivePtr<RotateBy> create(float seconds, float degrees);
    IntrusivePtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateBy(float seconds, float degrees) : ActionInterval(seconds), _delta(degrees) {}

private:
    float _delta, _start = 0;
};

// Moves by an offset in `jumps` parabolic hops of the given height (0 hops: a straight
// move). Like MoveBy, moves made meanwhile by others are kept.
class JumpBy : public ActionInterval {
public:
    // Null for a negative number of hops (logged).
    static IntrusivePtr<JumpBy> create(float seconds, const Vec2& delta, float height, int jumps);
    IntrusivePtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    JumpBy(float seconds, const Vec2& delta, float height, int jumps)
        : ActionInterval(seconds), _delta(delta), _height(height), _jumps(jumps) {}

protected:
    // Height above the straight line at progress t.
    float hop(float t) const;
    Vec2 _delta;
    float _height;
    int _jumps;
    Vec2 _start, _previous;
};

// Jumps to an absolute position and lands exactly there.
class JumpTo : public JumpBy {
public:
    static IntrusivePtr<JumpTo> create(float seconds, const Vec2& position, float height, int jumps);
    IntrusivePtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    JumpTo(float seconds, const Vec2& position, float height, int jumps)
        : JumpBy(seconds, Vec2(), height, jumps), _end(position) {}

private:
    Vec2 _end;
};

}  // namespace bw
