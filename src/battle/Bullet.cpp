// A projectile's creation, description, impact and lifetime links.
#include "battle/Bullet.h"

#include "battle/XmlAttributes.h"
#include "core/Convert.h"
#include "core/GeometryUtils.h"
#include "engine/Log.h"

// The default parabolic duration lies between 0.6 and 1.4 seconds; a "parabolicduration" property
// set afterwards replaces it.
Bullet::Bullet() {
    // Drawn once per projectile, so that a volley of mortar shells does not land at once.
    _parabolicDuration = 1.0f + 0.4f * random(-1.0f, 1.0f);
}

IntrusivePtr<Bullet> Bullet::create(const std::string& description, Unit* shooter, Unit* target, float angle,
                                    const bw::Vec2& start) {
    IntrusivePtr<Bullet> bullet = make_intrusive<Bullet>();
    if (!bullet->init(description, shooter, target, angle, start)) return nullptr;
    return bullet;
}

void Bullet::installProjectileFactory() {
    Unit::setProjectileFactory([](const std::string& description, Unit* shooter, Unit* target, float rotation,
                                  const bw::Vec2& start) -> IntrusivePtr<Unit> {
        return Bullet::create(description, shooter, target, rotation, start);
    });
}

// The order matters. The base init comes first so that the description's properties, such as the
// body part, are in place when aimAt() and prepare() use them. The aim offset must exist before
// updateTargetPoint() adds it to the target's position, and the shadow comes last because it is
// placed from the final position and rotation.
bool Bullet::init(const std::string& description, Unit* shooter, Unit* target, float angle, const bw::Vec2& start) {
    if (!shooter || !target) {
        bw::logf("Bullet [%s]: fired without %s, not created", description.c_str(), shooter ? "a target" : "a shooter");
        return false;
    }
    if (!Unit::init("", description)) return false;

    _shooter = shooter;
    _shooterId = shooter->extensionId();
    _target = target;
    setDamageBySector(shooter->getDamageBySector());
    setDamageBySectorAngle(shooter->getDamageBySectorAngle());
    setAllowTargets(shooter->getAllowTargets());
    setType(UnitType::bullet);

    aimAt(*target);
    _start = start;
    // Measured from the shooter's own position: a start at y 150 with the shooter at y 120 gives
    // 30. getHeightAboveGround() blends from this value towards the aim offset's height.
    _startHeight = start.y - shooter->getPositionY();
    // Nothing is fixed yet, so this call sets the aim point; later calls move it only when
    // steering is on.
    updateTargetPoint();
    prepare();

    setPosition(start);
    setRotation(angle);
    updateZOrder();
    keepShadowOnGround();
    return true;
}

void Bullet::aimAt(Unit& target) {
    const ParamCollection& params = target.getParamCollection();
    _bodyOffset = _bodyPart.empty() ? bw::Vec2() : strToPoint(params.get(_bodyPart));
    // The two offsets part here. The spread goes into the aim offset alone, so a scattered shot
    // can land too far from the body point to hit.
    _aimOffset = _bodyOffset;
    const std::string spreadText = params.get("random_bullet");
    if (spreadText.empty()) return;
    const bw::Vec2 spread = strToPoint(spreadText);
    // Each draw is scaled by half the spread, so a spread of 40 by 20 moves the aim at most 20
    // sideways and 10 up or down.
    const float u = random(-1.0f, 1.0f);
    const float v = random(-1.0f, 1.0f);
    _aimOffset.x += u * spread.x * 0.5f;
    _aimOffset.y += v * spread.y * 0.5f;
}

void Bullet::prepare() {
    if (_trajectory == parabolic) {
        // Only exactly 0 counts as unset; a negative height is kept and bends the path downwards.
        if (_parabolicHeight == 0) _parabolicHeight = kDefaultParabolicHeight;
        _elapsed = 0;
    } else if (_trajectory == line && getMover().getVelocity() <= 0) {
        // It would hang in the air for ever and never leave the battle.
        bw::logf("Bullet [%s]: flight speed [%g] is not positive, it lands at once", getName().c_str(),
                 static_cast<double>(getMover().getVelocity()));
    }
}

// A known name returns true even when its value is rejected, so a bad value is logged here and
// never passed on to Unit.
bool Bullet::setProperty(const std::string& name, const std::string& value) {
    if (name == "trajectory") {
        if (value == "line") {
            _trajectory = line;
        } else if (value == "parabolic") {
            _trajectory = parabolic;
        } else {
            bw::logf("Bullet [%s]: unknown trajectory [%s], kept", getName().c_str(), value.c_str());
        }
    } else if (name == "parabolicheight" || name == "parabolicduration") {
        float& field = name == "parabolicheight" ? _parabolicHeight : _parabolicDuration;
        if (!value.empty() && !isNumberText(value.c_str())) {
            bw::logf("Bullet [%s]: malformed number [%s] in property [%s], value kept", getName().c_str(),
                     value.c_str(), name.c_str());
        } else {
            // Read here, once per projectile, so that a range "a..b" is drawn for each shot.
            field = strToFloat(value);
        }
    } else if (name == "steering") {
        _steering = strToBool(value);
    } else if (name == "bodypart") {
        _bodyPart = value;
    } else if (name == "stuck") {
        _stuck = strToBool(value);
    } else {
        return Unit::setProperty(name, value);
    }
    return true;
}

// With the id zeroed too, a kill counted after this goes to the projectile itself through
// Unit::incFrag().
void Bullet::clear() {
    releaseShooterAndTarget();
    _shooterId = 0;
    Unit::clear();
}

void Bullet::releaseShooterAndTarget() {
    _shooter = nullptr;
    _target = nullptr;
}

// Finds the shooter by the held link first, then by id among the living nodes, since on_die()
// drops the link. If neither gives a unit, the projectile counts the kill itself.
void Bullet::incFrag() {
    Unit* shooter = _shooter.get();
    if (!shooter && _shooterId) shooter = dynamic_cast<Unit*>(NodeExt::findAlive(_shooterId));
    if (!shooter) {
        Unit::incFrag();
        return;
    }
    // A shooter found by id is not owned here, so it is held for the length of the call.
    IntrusivePtr<Unit> keep(shooter);
    shooter->incFrag();
}

void Bullet::on_die() {
    // The links are released at the end of an impact, so entering again does nothing.
    if (!_shooter || !_target) return;
    // Shooter and target are let go at the end whatever happens in between; the hit may
    // remove this projectile's last other owner.
    IntrusivePtr<Unit> keepAlive(this);
    // Local references keep both units valid even if the hit leads to clear() on this projectile.
    const IntrusivePtr<Unit> shooter = _shooter;
    const IntrusivePtr<Unit> target = _target;

    // Measured against where the target stands now, not the aim point, so a target that walked
    // away from an unsteered shot can be missed.
    const float distance = getPosition().distance(target->getPosition() + _bodyOffset);
    // The hit carries the shooter's record as it is now, bonuses included.
    getEffect().copyFrom(shooter->getEffect());
    // The distance must be strictly below the radius, unless sector damage is on, which skips the
    // distance test. On a miss no damage is applied and Unit::on_die() is not called.
    if (distance < getRadius() || getDamageBySector()) {
        setType(shooter->getType());
        applyDamageToTarget(target.get());
        Unit::on_die();
        if (_stuck) stickInto(*target);
    }
    releaseShooterAndTarget();
}

void Bullet::stickInto(Unit& target) {
    bw::Node* holder = target.getChildByName("bullet_node");
    if (!holder) holder = &target;
    // A projectile that is not in the scene yet stands in its target's space.
    const bw::Node* space = getParent() ? getParent() : target.getParent();
    // The world position has to be taken before addChild() changes the parent, because the same
    // local coordinates would mean another place under the holder.
    const bw::Vec2 onScreen = space ? space->convertToWorldSpace(getPosition()) : getPosition();
    IntrusivePtr<Unit> keepAlive(this);
    holder->addChild(this, -10);
    setPosition(holder->convertToNodeSpace(onScreen));
}
