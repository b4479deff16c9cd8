/*
 * Animates position, scale, skew and rotation from a progress value. startWithTarget() captures
 * the node's state and works out the change where it depends on that state; update() then computes
 * the value for t from the start rather than adding up steps, so uneven frame times cause no
 * drift. The relative moves and jumps also fold in outside position changes, while the other
 * actions overwrite what others did to the same property. Clones are built from the configured
 * values, not from the captured start.
 */
#include "engine/ActionTransform.h"

#include <cmath>

#include "engine/Log.h"
#include "engine/Node.h"

namespace bw {

// --- DelayTime -----------------------------------------------------------------------------

IntrusivePtr<DelayTime> DelayTime::create(float seconds) { return make_intrusive<DelayTime>(seconds); }
IntrusivePtr<Action> DelayTime::clone() const { return make_intrusive<DelayTime>(_duration); }

// --- MoveBy / MoveTo -----------------------------------------------------------------------

IntrusivePtr<MoveBy> MoveBy::create(float seconds, const Vec2& delta) { return make_intrusive<MoveBy>(seconds, delta); }
IntrusivePtr<Action> MoveBy::clone() const { return make_intrusive<MoveBy>(_duration, _delta); }

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Both begin at the same point, so the first update() sees no outside movement unless the node
    // was moved after the start.
    _start = _previous = target->getPosition();
}

void MoveBy::update(float t) {
    if (!_target) return;
    // Whatever moved the node since our last update is carried along.
    _start += _target->getPosition() - _previous;
    // With start 0 and delta 100, t = 0.5 puts the node at 50. If other code then moves it to 60,
    // _start becomes 10 and t = 0.6 gives 70.
    Vec2 p = _start + _delta * t;
    _target->setPosition(p);
    _previous = p;
}

IntrusivePtr<MoveTo> MoveTo::create(float seconds, const Vec2& position) {
    return make_intrusive<MoveTo>(seconds, position);
}
IntrusivePtr<Action> MoveTo::clone() const { return make_intrusive<MoveTo>(_duration, _end); }

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getPosition();
}

void MoveTo::update(float t) {
    if (!_target) return;
    // The path is fixed at the start, so outside moves are overwritten here. From t = 1 the given
    // end is used as it is, free of rounding.
    _target->setPosition(t >= 1 ? _end : _start + (_end - _start) * t);
}

// --- ScaleTo / ScaleBy ---------------------------------------------------------------------

IntrusivePtr<ScaleTo> ScaleTo::create(float seconds, float sx, float sy) {
    return make_intrusive<ScaleTo>(seconds, sx, sy);
}
IntrusivePtr<Action> ScaleTo::clone() const { return make_intrusive<ScaleTo>(_duration, _endX, _endY); }

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target->getScaleX();
    _startY = target->getScaleY();
    // Going from scale 2 to 3 gives a delta of 1, so t = 0.5 yields 2.5.
    _deltaX = _endX - _startX;
    _deltaY = _endY - _startY;
}

void ScaleTo::update(float t) {
    if (_target) _target->setScale(_startX + _deltaX * t, _startY + _deltaY * t);
}

IntrusivePtr<ScaleBy> ScaleBy::create(float seconds, float fx, float fy) {
    return make_intrusive<ScaleBy>(seconds, fx, fy);
}
// The factors are still in _endX and _endY after a start, so a clone of a running action
// multiplies by the same amounts.
IntrusivePtr<Action> ScaleBy::clone() const { return make_intrusive<ScaleBy>(_duration, _endX, _endY); }

void ScaleBy::startWithTarget(Node* target) {
    // Calls the ActionInterval version and not ScaleTo's, which would take the factors for
    // absolute scales. The inherited update() needs only the start and delta values set here.
    ActionInterval::startWithTarget(target);
    _startX = target->getScaleX();
    _startY = target->getScaleY();
    // Start 2 with factor 1.5 gives a delta of 1, ending at 3.
    _deltaX = _startX * _endX - _startX;  // _endX/_endY hold the factors here
    _deltaY = _startY * _endY - _startY;
}

// --- SkewTo / SkewBy -----------------------------------------------------------------------

IntrusivePtr<SkewTo> SkewTo::create(float seconds, float sx, float sy) { return make_intrusive<SkewTo>(seconds, sx, sy); }
IntrusivePtr<Action> SkewTo::clone() const { return make_intrusive<SkewTo>(_duration, _endX, _endY); }

void SkewTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target->getSkewX();
    _startY = target->getSkewY();
    // Unlike rotation, the difference is not reduced to the short way round: going from 10 to 350
    // sweeps through 340 degrees.
    _deltaX = _endX - _startX;
    _deltaY = _endY - _startY;
}

void SkewTo::update(float t) {
    if (!_target) return;
    _target->setSkewX(_startX + _deltaX * t);
    _target->setSkewY(_startY + _deltaY * t);
}

IntrusivePtr<SkewBy> SkewBy::create(float seconds, float dx, float dy) { return make_intrusive<SkewBy>(seconds, dx, dy); }
IntrusivePtr<Action> SkewBy::clone() const { return make_intrusive<SkewBy>(_duration, _endX, _endY); }

void SkewBy::startWithTarget(Node* target) {
    // Skips SkewTo's start for the same reason as ScaleBy: the stored values are offsets, not end
    // angles.
    ActionInterval::startWithTarget(target);
    _startX = target->getSkewX();
    _startY = target->getSkewY();
    _deltaX = _endX;  // _endX/_endY hold the offsets here
    _deltaY = _endY;
}

// --- RotateTo / RotateBy -------------------------------------------------------------------

IntrusivePtr<RotateTo> RotateTo::create(float seconds, float degrees) { return make_intrusive<RotateTo>(seconds, degrees); }
IntrusivePtr<Action> RotateTo::clone() const { return make_intrusive<RotateTo>(_duration, _end); }

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getRotation();
    // From 350 to 10 the plain difference is -340, which remainder() turns into 20, so the node
    // turns forward through 360.
    _delta = std::remainder(_end - _start, 360.0f);  // in [-180, 180]: the short way
}

void RotateTo::update(float t) {
    // Start plus delta can differ from the end by whole turns, 370 instead of 10 in that case, so
    // the last update writes the requested angle itself.
    if (_target) _target->setRotation(t >= 1 ? _end : _start + _delta * t);
}

IntrusivePtr<RotateBy> RotateBy::create(float seconds, float degrees) { return make_intrusive<RotateBy>(seconds, degrees); }
IntrusivePtr<Action> RotateBy::clone() const { return make_intrusive<RotateBy>(_duration, _delta); }

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The angle is not reduced, so 720 makes two full turns.
    _start = target->getRotation();
}

void RotateBy::update(float t) {
    if (_target) _target->setRotation(_start + _delta * t);
}

// --- JumpBy / JumpTo -----------------------------------------------------------------------

IntrusivePtr<JumpBy> JumpBy::create(float seconds, const Vec2& delta, float height, int jumps) {
    // Zero is accepted and gives a straight move, since hop() then returns 0.
    if (jumps < 0) {
        logf("JumpBy: number of jumps [%d] is negative", jumps);
        return nullptr;
    }
    return make_intrusive<JumpBy>(seconds, delta, height, jumps);
}
IntrusivePtr<Action> JumpBy::clone() const { return make_intrusive<JumpBy>(_duration, _delta, _height, _jumps); }

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = _previous = target->getPosition();
}

float JumpBy::hop(float t) const {
    if (_jumps <= 0) return 0;
    float phase = std::fmod(t * static_cast<float>(_jumps), 1.0f);  // progress within the current hop
    // A parabola that is 0 at both ends of a hop and reaches _height at phase 0.5. With 2 jumps
    // and height 40, t = 0.25 gives 40, while t = 0.5 and t = 1 give 0, so the move ends on the
    // ground.
    return _height * 4 * phase * (1 - phase);
}

void JumpBy::update(float t) {
    if (!_target) return;
    // Outside moves since the last update shift the whole path, as in MoveBy.
    _start += _target->getPosition() - _previous;
    Vec2 p = _start + _delta * t;
    p.y += hop(t);
    _target->setPosition(p);
    // Includes the hop height. Without it the next update would take our own arc for an outside
    // move and add it to _start.
    _previous = p;
}

IntrusivePtr<JumpTo> JumpTo::create(float seconds, const Vec2& position, float height, int jumps) {
    if (jumps < 0) {
        logf("JumpTo: number of jumps [%d] is negative", jumps);
        return nullptr;
    }
    return make_intrusive<JumpTo>(seconds, position, height, jumps);
}
IntrusivePtr<Action> JumpTo::clone() const { return make_intrusive<JumpTo>(_duration, _end, _height, _jumps); }

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    // The base call must come first, as it captures _start. This replaces the zero offset passed
    // by the constructor, and it is worked out anew at each start.
    _delta = _end - _start;
}

// Replaces JumpBy's version without its correction for outside moves, because the landing point is
// absolute and must not shift.
void JumpTo::update(float t) {
    if (!_target) return;
    // Landing skips the hop and the sum, so rounding in either cannot leave the node beside _end.
    if (t >= 1) {
        _target->setPosition(_end);
        return;
    }
    Vec2 p = _start + _delta * t;
    p.y += hop(t);
    _target->setPosition(p);
}

}  // namespace bw
