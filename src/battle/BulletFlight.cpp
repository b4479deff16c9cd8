// A projectile's flight: aiming, the straight and the parabolic path, facing, the shadow.
#include <algorithm>

#include "battle/Bullet.h"
#include "core/GeometryUtils.h"

void Bullet::updateTargetPoint() {
    if (!_target || (_aimFixed && !_steering)) return;
    _aimPoint = _target->getPosition() + _aimOffset;
    _aimFixed = true;
}

void Bullet::readyfire_update(float dt) {
    IntrusivePtr<Unit> keepAlive(this);
    const bw::Vec2 next = computePosition(dt);
    // Arrival enters "death" at once, and the impact may have moved the projectile under
    // its target: this frame's flight is over and must not place it again.
    const FiniteState::State* state = current_state();
    if (!state || state->get_name() != state_readyfire) return;
    turn(next);
    setPosition(next);
    updateZOrder();
    keepShadowOnGround();
}

bw::Vec2 Bullet::computePosition(float dt) {
    updateTargetPoint();
    switch (_trajectory) {
        case line:
            return computePositionLine(dt);
        case parabolic:
            return computePositionParabolic(dt);
        default:
            return getPosition();
    }
}

bw::Vec2 Bullet::computePositionLine(float dt) {
    const bw::Vec2 position = getPosition();
    const bw::Vec2 toAim = _aimPoint - position;
    const float radius = getRadius();
    if (toAim.lengthSquared() <= radius * radius) {
        push_event(event_die);
        return position;
    }
    const float step = getMover().getVelocity() * dt;
    const float distance = toAim.length();
    // Without a positive speed it would never arrive (logged when it was made).
    if (getMover().getVelocity() <= 0 || step >= distance) return _aimPoint;
    return position + toAim * (step / distance);
}

bw::Vec2 Bullet::computePositionParabolic(float dt) {
    _elapsed += dt;
    // A duration of 0 (or less) lands at once rather than dividing by it.
    const float t = _parabolicDuration > 0 ? std::min(_elapsed / _parabolicDuration, 1.0f) : 1.0f;
    bw::Vec2 p = _start + (_aimPoint - _start) * t;
    const float u = 2 * t - 1;
    p.y += (1 - u * u) * _parabolicHeight;
    if (t >= 1) {
        setPosition(p);
        push_event(event_die);
    }
    return p;
}

void Bullet::turn(const bw::Vec2& next) {
    if (!_target) return;
    const bw::Vec2 direction = _trajectory == parabolic ? next - getPosition() : _target->getPosition() - next;
    // No direction (standing on the target, or no step this frame): the facing stays.
    if (direction == bw::Vec2()) return;
    setRotation(getDirectionByVector(direction));
}

float Bullet::getHeightAboveGround() const {
    float flown = 1;
    float arc = 0;
    if (_trajectory == parabolic) {
        flown = _parabolicDuration > 0 ? std::clamp(_elapsed / _parabolicDuration, 0.0f, 1.0f) : 1.0f;
        const float u = 2 * flown - 1;
        arc = (1 - u * u) * _parabolicHeight;
    } else {
        const float behind = getPosition().distance(_start), ahead = getPosition().distance(_aimPoint);
        flown = behind + ahead > 0 ? behind / (behind + ahead) : 1.0f;
    }
    return _startHeight + (_aimOffset.y - _startHeight) * flown + arc;
}

void Bullet::keepShadowOnGround() {
    bw::Node* shadow = getChildByName(kShadowChild);
    if (!shadow) return;
    const float height = std::max(0.0f, getHeightAboveGround());
    const bw::Vec2 ground(getPositionX(), getPositionY() - height);
    // The ground point in this node's own space, which turns with the flight.
    shadow->setPosition(getParentToNodeTransform().apply(ground));
    shadow->setRotation(-getRotation());
    shadow->setScale(1.0f / (1.0f + height / kShadowHalfSizeHeight));
}
