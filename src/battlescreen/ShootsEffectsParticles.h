#pragma once
// The particle emitters the shot and burn effects are made of. Flat coloured particles
// (no texture needed), additive, drawn from the visual random stream.
#include "core/IntrusivePtr.h"
#include "engine/ParticleSystem.h"

namespace ShootsEffectsParticles {

// A short burst of sparks, the flash of a hit.
IntrusivePtr<bw::ParticleSystem> flash();
// Crackling sparks that last while they are emitted.
IntrusivePtr<bw::ParticleSystem> sparks(float scale);
// Ice mist rising from a shard.
IntrusivePtr<bw::ParticleSystem> frost();

}  // namespace ShootsEffectsParticles

// Flames rising from a point.
struct Fire {
    static IntrusivePtr<bw::ParticleSystem> create(float scale = 1.0f);
};
// A ring of flames of the given radius.
struct FireCircle {
    static IntrusivePtr<bw::ParticleSystem> create(float radius);
};
// A groove of flames along +x, 120 long at length factor 1.
struct FireGroove {
    static constexpr float kUnitLength = 120.0f;
    static IntrusivePtr<bw::ParticleSystem> create(float lengthFactor);
};
