#pragma once
// A projectile: the unit a shooter spawns for each shot when its description names one.
// It flies from the start point to an aim point on its target, straight or along a
// parabola, optionally re-aiming at a moving target; when it arrives it hits with the
// shooter's combat record (as the shooter's kind), optionally sticking in the target.
// The flight runs in the machine's "readyfire", the impact on entering "death"; the
// description declares both, like any unit's. A child named "shadow" is kept on the ground
// under the projectile while it flies (only the picture moves; the board sees nothing of it).
#include <cstdint>
#include <string>

#include "battle/Unit.h"
#include "core/IntrusivePtr.h"
#include "engine/Geometry.h"

class Bullet : public Unit {
public:
    enum Trajectory : int { line = 0, parabolic = 1 };

    // Apex height of a parabolic flight whose description gives none.
    static constexpr float kDefaultParabolicHeight = 200.0f;
    // The child that stays on the ground below the flight.
    static constexpr const char* kShadowChild = "shadow";
    // Height at which the shadow has shrunk to half its size.
    static constexpr float kShadowHalfSizeHeight = 320.0f;

    Bullet();

    // A projectile built from `description` (a path under the resources), fired by
    // `shooter` at `target`, turned to `angle` degrees and placed at `start`. Null (logged)
    // when the description cannot be read or shooter or target is missing.
    static IntrusivePtr<Bullet> create(const std::string& description, Unit* shooter, Unit* target, float angle,
                                       const bw::Vec2& start);
    // Makes every shooter fire Bullets (the board does so when a battle starts).
    static void installProjectileFactory();

    bool init(const std::string& description, Unit* shooter, Unit* target, float angle, const bw::Vec2& start);
    using Unit::init;

    bool setProperty(const std::string& name, const std::string& value) override;
    using Unit::setProperty;

    // Drops shooter and target as well.
    void clear() override;
    // A kill by this projectile is the shooter's.
    void incFrag() override;
    // The impact, on entering "death".
    void on_die() override;
    // One frame of flight.
    void readyfire_update(float dt) override;

    // -- flight --
    // Re-aims when the aim point is not fixed yet or steering is on.
    void updateTargetPoint();
    // The position after `dt` more seconds of flight; pushes "die" on arrival.
    bw::Vec2 computePosition(float dt);
    bw::Vec2 computePositionLine(float dt);
    bw::Vec2 computePositionParabolic(float dt);
    // Faces along the flight towards `next` (line: at the target; parabolic: along the arc).
    void turn(const bw::Vec2& next);
    using Unit::turn;
    // How high above the ground the projectile is now: the muzzle's height over the shooter's
    // feet at the start, the aimed body part's over the target's at the end, in a straight
    // line between them (by the share of the way flown), plus the arc of a parabolic flight.
    float getHeightAboveGround() const;

    int getTrajectory() const { return _trajectory; }
    const std::string& getBodyPart() const { return _bodyPart; }
    bool getSteering() const { return _steering; }
    bool getStuck() const { return _stuck; }
    float getParabolicHeight() const { return _parabolicHeight; }
    float getParabolicDuration() const { return _parabolicDuration; }
    const bw::Vec2& getStartPoint() const { return _start; }
    const bw::Vec2& getAimPoint() const { return _aimPoint; }
    const bw::Vec2& getAimOffset() const { return _aimOffset; }
    Unit* getShooter() const { return _shooter.get(); }
    Unit* getTarget() const { return _target.get(); }

private:
    // Parabolic: an unset height becomes the default; the clock starts.
    void prepare();
    // Aim offset from the target's body-part parameter, plus its "random_bullet" spread.
    void aimAt(Unit& target);
    // Moves under the target's "bullet_node" (or the target), keeping the place on screen.
    void stickInto(Unit& target);
    void releaseShooterAndTarget();
    // Places the "shadow" child, if there is one, straight below at the ground, level and
    // shrinking with the height.
    void keepShadowOnGround();

    std::string _bodyPart;
    int _trajectory = line;
    IntrusivePtr<Unit> _shooter;
    IntrusivePtr<Unit> _target;
    bw::Vec2 _start;
    bw::Vec2 _aimOffset;   // body part plus spread: where the projectile flies
    bw::Vec2 _bodyOffset;  // body part alone: what the impact measures against
    bw::Vec2 _aimPoint;
    float _startHeight = 0;  // the start point above the shooter's feet
    bool _aimFixed = false;
    bool _steering = false;
    bool _stuck = false;
    float _parabolicHeight = 0;
    float _elapsed = 0;
    float _parabolicDuration = 1.0f;
    // The shooter by extension id, kept after the impact without holding it: burning the
    // projectile left behind may still kill, and that kill is the shooter's too.
    uint32_t _shooterId = 0;
};
