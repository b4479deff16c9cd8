/*
 * Fills in emitter settings for the shot and burn effects and turns each set into a particle
 * system through the shared emitter() helper. The fire effects start from one recipe, flames(),
 * and adapt it to their shape, while flash, sparks and frost set their own values. The returned
 * systems have no parent yet: the caller places them and adds them to a node.
 */
#include "battlescreen/ShootsEffectsParticles.h"

#include <algorithm>

namespace {

IntrusivePtr<bw::ParticleSystem> emitter(const bw::EmitterConfig& config) {
    IntrusivePtr<bw::ParticleSystem> system = bw::ParticleSystem::create();
    system->setConfig(config);
    return system;
}

// Scale acts on speed, spread and size but not on count or life, so a larger flame climbs further
// in the same time: about 40 * 0.6 = 24 units at scale 1 and 33.6 at 1.4.
bw::EmitterConfig flames(float scale) {
    bw::EmitterConfig c;
    c.maxParticles = 30;
    c.life = 0.6f;
    c.lifeVar = 0.2f;
    c.angle = 90;
    c.angleVar = 12;
    c.speed = 40 * scale;
    c.speedVar = 12 * scale;
    c.posVar = {8 * scale, 2 * scale};
    c.startSize = 12 * scale;
    c.startSizeVar = 3 * scale;
    c.endSize = 3 * scale;
    c.startColor = {1.0f, 0.72f, 0.25f, 0.9f};
    c.endColor = {0.85f, 0.15f, 0.05f, 0.0f};
    c.blend = bw::BlendFunc::additive();
    return c;
}

}  // namespace

namespace ShootsEffectsParticles {

IntrusivePtr<bw::ParticleSystem> flash() {
    bw::EmitterConfig c;
    c.maxParticles = 12;
    c.duration = 0.08f;
    // 150 a second for 0.08 s makes 12 particles, exactly the maximum above.
    c.emissionRate = 150;
    c.life = 0.25f;
    c.lifeVar = 0.08f;
    c.angleVar = 180;
    c.speed = 70;
    c.speedVar = 25;
    c.startSize = 7;
    c.endSize = 1;
    c.startColor = {1.0f, 0.96f, 0.66f, 1.0f};  // the palette's spark tones
    c.endColor = {1.0f, 0.83f, 0.42f, 0.0f};
    c.blend = bw::BlendFunc::additive();
    c.autoRemove = true;
    return emitter(c);
}

IntrusivePtr<bw::ParticleSystem> sparks(float scale) {
    bw::EmitterConfig c;
    c.maxParticles = 16;
    c.life = 0.3f;
    c.lifeVar = 0.1f;
    c.angleVar = 180;
    c.speed = 50 * scale;
    c.speedVar = 20 * scale;
    c.posVar = {6 * scale, 6 * scale};
    c.startSize = 5 * scale;
    c.endSize = 1;
    c.startColor = {0.82f, 0.7f, 0.97f, 1.0f};  // tesla orb tones
    c.endColor = {1.0f, 1.0f, 1.0f, 0.0f};
    c.blend = bw::BlendFunc::additive();
    return emitter(c);
}

IntrusivePtr<bw::ParticleSystem> frost() {
    bw::EmitterConfig c;
    c.maxParticles = 6;
    c.life = 0.8f;
    c.angle = 90;
    c.angleVar = 30;
    c.speed = 12;
    c.posVar = {6, 2};
    c.startSize = 5;
    c.endSize = 2;
    c.startColor = {0.91f, 0.97f, 1.0f, 0.8f};  // ice tones
    c.endColor = {0.31f, 0.62f, 0.77f, 0.0f};
    c.blend = bw::BlendFunc::additive();
    return emitter(c);
}

}  // namespace ShootsEffectsParticles

// A zero or negative scale is raised to 0.1, which keeps speeds and sizes positive.
IntrusivePtr<bw::ParticleSystem> Fire::create(float scale) { return emitter(flames(std::max(scale, 0.1f))); }

IntrusivePtr<bw::ParticleSystem> FireCircle::create(float radius) {
    bw::EmitterConfig c = flames(1.0f);
    // Radius 60 gives 60 particles; radius 10 is raised to 20, and anything above 200 stays at
    // 200.
    c.maxParticles = std::clamp(static_cast<int>(radius), 20, 200);
    // Spread over the circle's box: a ring of burning ground rather than one flame.
    c.posVar = {radius, radius / 1.5f};
    c.speed = 25;
    return emitter(c);
}

IntrusivePtr<bw::ParticleSystem> FireGroove::create(float lengthFactor) {
    const float factor = std::clamp(lengthFactor, 0.05f, 20.0f);
    bw::EmitterConfig c = flames(1.0f);
    // Factor 1 gives 40 particles; 0.05 gives 2, raised to 10; from factor 10 up the count stays
    // at 400.
    c.maxParticles = std::clamp(static_cast<int>(40 * factor), 10, 400);
    // The spread goes to both sides of the emitter, hence half the length: 60 for a groove of 120.
    c.posVar = {kUnitLength * factor / 2, 4};
    return emitter(c);
}
