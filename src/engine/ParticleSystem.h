#pragma once
// A point emitter of textured particles. Randomness comes from the visual stream only, so a
// seeded battle plays the same with or without its effects.
//
// Emitter files: one XML element (its tag name is free) whose attributes, all optional,
// configure the emitter; numbers use the C locale, pairs and colours are comma separated:
//
//   <emitter maxparticles="50"     most particles alive at once (0..10000; default 0)
//            duration="-1"         seconds of emission, -1 for ever
//            emissionrate="25"     particles per second (default maxparticles / life)
//            life="1" lifevar="0.25"            seconds
//            angle="90" anglevar="15"           degrees, 0 = +x, counter-clockwise
//            speed="60" speedvar="10"           units per second
//            gravity="0,-20"                    units per second²
//            posvar="4,0"                       spawn spread around the emitter
//            startsize="8" startsizevar="2" endsize="2" endsizevar="0"
//            startcolor="1,1,1,1" startcolorvar="0,0,0,0"   r,g,b,a in 0..1
//            endcolor="1,1,1,0" endcolorvar="0,0,0,0"
//            startspin="0" startspinvar="0" endspin="0" endspinvar="0"   degrees, clockwise
//            texture="images/particle.png"      none: flat coloured squares
//            blend="additive"                   or "normal" (default)
//            autoremove="no"/>                  remove the node when emission has ended
//
// A value "a" with a variance "v" picks a + v·r, r uniform in [-1, 1]. Particles live in the
// emitter's coordinates (they move with it).
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Texture.h"

namespace bw {

struct ParticleColor {
    float r = 1, g = 1, b = 1, a = 1;
};

struct EmitterConfig {
    int maxParticles = 0;
    float duration = -1;
    float emissionRate = 0;  // 0: maxParticles / life
    float life = 1, lifeVar = 0;
    float angle = 90, angleVar = 0;
    float speed = 0, speedVar = 0;
    Vec2 gravity;
    Vec2 posVar;
    float startSize = 1, startSizeVar = 0, endSize = 1, endSizeVar = 0;
    ParticleColor startColor, startColorVar{0, 0, 0, 0}, endColor, endColorVar{0, 0, 0, 0};
    float startSpin = 0, startSpinVar = 0, endSpin = 0, endSpinVar = 0;
    std::string texture;
    BlendFunc blend;
    bool autoRemove = false;
};

class ParticleSystem : public Node {
public:
    struct Particle {
        Vec2 pos, velocity;
        ParticleColor color, deltaColor;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;
        float timeToLive = 0;
    };

    // Empty: no particles, not emitting, until configured.
    static IntrusivePtr<ParticleSystem> create();
    // Empty handle when the file cannot be used.
    static IntrusivePtr<ParticleSystem> create(const std::string& file);

    // Replaces the configuration from an emitter file and restarts; false (and one log line
    // naming the file) when it is missing or not XML, leaving the system as it was.
    bool initWithFile(const std::string& file);
    // Applies a configuration (loading its texture) and restarts emission.
    void setConfig(const EmitterConfig& config);
    const EmitterConfig& getConfig() const { return _config; }

    void setTexture(Texture* texture) { _texture = texture; }
    Texture* getTexture() const { return _texture.get(); }
    void setBlendFunc(const BlendFunc& b) { _config.blend = b; }
    const BlendFunc& getBlendFunc() const { return _config.blend; }
    void setAutoRemoveOnFinish(bool on) { _config.autoRemove = on; }

    // Drops the live particles and starts emitting anew.
    void resetSystem();
    // Stops emitting; live particles finish their lives.
    void stopSystem();
    bool isActive() const { return _active; }
    size_t getParticleCount() const { return _particles.size(); }
    const std::vector<Particle>& getParticles() const { return _particles; }

    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    ParticleSystem();

private:
    void emitOne();

    EmitterConfig _config;
    IntrusivePtr<Texture> _texture;
    std::vector<Particle> _particles;
    bool _active = false;
    float _elapsed = 0;
    float _emitCounter = 0;
};

// Parses an emitter element's text (see above). False for text that is not XML; malformed
// values are logged (naming the value) and keep their defaults.
bool parseEmitterConfig(const std::string& text, const std::string& nameForLog, EmitterConfig& out);

}  // namespace bw
