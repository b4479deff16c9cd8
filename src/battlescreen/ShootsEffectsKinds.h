#pragma once
// The kinds of shot and burn effects. Each is created by its create() (null when it has
// nothing to show), lives on its own and removes itself; ShootsEffectsCreate picks the
// kind from an effect description.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "battlescreen/ShootsEffectNode.h"
#include "engine/ParticleSystem.h"

// A flash at a point.
class ShootsEffectsBullet : public ShootsEffectNode {
public:
    static IntrusivePtr<ShootsEffectsBullet> create(const bw::Vec2& position, int z);
    static constexpr float kLifetime = 0.35f;

protected:
    void tick(float dt) override;

private:
    float _left = kLifetime;
};

// A display-only shot: a picture flying from the shooter (plus an offset) to the target
// over a short time, turned along its path (pictures point along +x), gone on arrival.
// The hit itself is instant on the board; this only shows it travel. It follows the
// target while it stays on the board and keeps its last point once it leaves. With a
// flash it leaves one at the point it reaches.
class ShootsEffectsFlight : public ShootsEffectNode {
public:
    static constexpr float kSpeed = 700.0f;  // design pixels per second
    static constexpr float kShortest = 0.05f, kLongest = 0.3f;
    static IntrusivePtr<ShootsEffectsFlight> create(Unit* source, Unit* target, const bw::Vec2& startOffset,
                                                   const std::string& frameName, bool flashOnArrival);
    float duration() const { return _duration; }

protected:
    void tick(float dt) override;

private:
    void place();
    bw::Vec2 _from, _to;
    float _duration = 0, _elapsed = 0;
    bool _flash = false;
};

// A straight beam from a point beside the shooter to the target; it follows both ends and
// goes when either unit leaves the board.
class ShootEffectBeam : public ShootsEffectNode {
protected:
    void setUp(Unit* source, Unit* target, const bw::Vec2& startOffset, float lifetime);
    void tick(float dt) override;
    // The beam's look, drawn along +x over `length` once; later lengths only rescale it.
    virtual void drawAlong(float length) = 0;

private:
    void place();
    bw::Vec2 _startOffset;
    float _drawnLength = 1;
    float _left = 0;
};

class ShootsEffectLaser : public ShootEffectBeam {
public:
    static constexpr float kLifetime = 0.15f;
    static IntrusivePtr<ShootsEffectLaser> create(Unit* source, Unit* target, const bw::Vec2& startOffset);

protected:
    void drawAlong(float length) override;
};

class ShootsEffectsLighting : public ShootEffectBeam {
public:
    static constexpr float kLifetime = 0.2f;
    static IntrusivePtr<ShootsEffectsLighting> create(Unit* source, Unit* target, const bw::Vec2& startOffset);

protected:
    void drawAlong(float length) override;
};

// An overlay that stays on a target while it suffers one element's damage-over-time.
class ShootsEffectsOverlay : public ShootsEffectNode {
protected:
    void tick(float dt) override;
    // Whether the element still acts on the target (resistance and accumulator).
    virtual bool stillSuffers(const Unit& target) const = 0;
    virtual bw::Vec2 anchor(Unit& target) const = 0;
    void follow();
};

// Sparks on the target; one per target at a time.
class ShootsEffectsElectro : public ShootsEffectsOverlay {
public:
    // Null when the target already sparks.
    static IntrusivePtr<ShootsEffectsElectro> create(Unit* target);
    ~ShootsEffectsElectro() override { unregister(); }
    static std::set<uint32_t> s_units;  // ids of the targets that spark

protected:
    bool stillSuffers(const Unit& target) const override;
    bw::Vec2 anchor(Unit& target) const override;
    void unregister() override;

private:
    uint32_t _targetId = 0;
};

// Flames on the target; one per target at a time.
class ShootsEffectsFire : public ShootsEffectsOverlay {
public:
    // Null when the target already burns.
    static IntrusivePtr<ShootsEffectsFire> create(Unit* target);
    ~ShootsEffectsFire() override { unregister(); }
    static std::set<uint32_t> s_units;  // ids of the targets that burn

protected:
    bool stillSuffers(const Unit& target) const override;
    bw::Vec2 anchor(Unit& target) const override;
    void unregister() override;

private:
    uint32_t _targetId = 0;
};

// One ice shard on the ground near its shooter.
class ShootsEffectsIce : public ShootsEffectNode {
public:
    static constexpr float kRingStep = 40.0f;
    static constexpr float kFadeAfter = 1.5f;
    // The shards that a shot of `shooter` lays, all registered to it; empty when the
    // shooter already has shards, whose lifetime is then extended instead.
    static std::vector<IntrusivePtr<ShootsEffectsIce>> createAround(Unit* shooter);
    // How long a shard of this shooter lives.
    static float lifetimeFor(const Unit& shooter);
    // Shooter id → its shards.
    static std::map<uint32_t, std::vector<IntrusivePtr<ShootsEffectsIce>>> s_shooters;

    float timeLeft() const { return _left; }

protected:
    void tick(float dt) override;
    void unregister() override;

private:
    uint32_t _shooterId = 0;
    float _duration = 0, _left = 0, _elapsed = 0;
};

// A fire trail from a point to another: a groove of flames along the line.
class ShootsEffectsWildFire : public ShootsEffectNode {
public:
    static constexpr int kOrder = 1000;
    static IntrusivePtr<ShootsEffectsWildFire> create(const bw::Vec2& from, const bw::Vec2& to, float duration);
    float lengthFactor() const { return _lengthFactor; }

protected:
    void tick(float dt) override;

private:
    IntrusivePtr<bw::ParticleSystem> _groove;
    float _burn = 0, _left = 0, _lengthFactor = 0;
};
