/*
 * Reads emitter settings from XML and simulates short-lived particles that are drawn as one quad
 * each. A parsed config goes through setConfig, which loads the texture and restarts emission;
 * onEnter then schedules update, which emits, ages and moves the particles, and draw turns the
 * survivors into render commands. Particle positions are local to the node, so particles already
 * emitted move along with it. Stopping ends emission only, and the node removes itself, if the
 * config asks for it, once the last particle is gone.
 */
#include "engine/ParticleSystem.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"

namespace bw {

namespace {

constexpr int kMaxParticles = 10000;
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

// Uniform in [-1, 1] from the visual stream.
float spread() { return static_cast<float>(visualRandom().next01() * 2.0 - 1.0); }

// Comma-separated floats, all of them well formed and finite.
bool readFloats(const char* text, float* out, int count) {
    const char* p = text;
    for (int i = 0; i < count; ++i) {
        while (*p == ' ') ++p;
        char* end = nullptr;
        // strtof sets errno on a range error but does not clear it on success, so an old value
        // would reject good input.
        errno = 0;
        float v = std::strtof(p, &end);
        if (end == p || errno == ERANGE || !std::isfinite(v)) return false;
        out[i] = v;
        p = end;
        while (*p == ' ') ++p;
        if (i + 1 < count) {
            if (*p != ',') return false;
            ++p;
        }
    }
    // Text left over fails the whole read: "1,2,3" is no pair. Values may already be in out by
    // then, which is why Reader parses into temporaries.
    return *p == '\0';
}

// Overlays attributes on defaults: a missing attribute leaves the value as it was, and a malformed
// one is logged and does the same.
class Reader {
public:
    Reader(pugi::xml_node n, const std::string& name) : _n(n), _name(name) {}
    void number(const char* key, float& v) {
        if (auto a = _n.attribute(key)) {
            float x;
            if (readFloats(a.value(), &x, 1)) v = x;
            else bad(key, a.value());
        }
    }
    void pair(const char* key, Vec2& v) {
        if (auto a = _n.attribute(key)) {
            float x[2];
            if (readFloats(a.value(), x, 2)) v = Vec2(x[0], x[1]);
            else bad(key, a.value());
        }
    }
    void color(const char* key, ParticleColor& c) {
        if (auto a = _n.attribute(key)) {
            float x[4];
            if (readFloats(a.value(), x, 4)) c = {x[0], x[1], x[2], x[3]};
            else bad(key, a.value());
        }
    }
    void flag(const char* key, bool& v) {
        if (auto a = _n.attribute(key)) {
            std::string s = a.value();
            // Matching is case-sensitive, so "Yes" is logged and ignored.
            if (s == "yes" || s == "true" || s == "1") v = true;
            else if (s == "no" || s == "false" || s == "0") v = false;
            else bad(key, a.value());
        }
    }
    void bad(const char* key, const char* value) {
        logf("particle file [%s]: bad value [%s] for %s", _name.c_str(), value, key);
    }

private:
    pugi::xml_node _n;
    // Held by reference, so the name must outlive the reader.
    const std::string& _name;
};

// Adding 0.5 rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
uint8_t toByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

bool parseEmitterConfig(const std::string& text, const std::string& nameForLog, EmitterConfig& out) {
    pugi::xml_document doc;
    if (!doc.load_buffer(text.data(), text.size())) return false;
    pugi::xml_node e = doc.first_child();
    while (e && e.type() != pugi::node_element) e = e.next_sibling();
    if (!e) return false;
    // Filled locally and copied out at the end, so a failed parse leaves the caller's config
    // untouched. Past this point bad attributes no longer fail the parse.
    EmitterConfig c;
    Reader r(e, nameForLog);
    float maxParticles = 0;
    r.number("maxparticles", maxParticles);
    // Checked as a float, before the conversion to int: 20000 is logged and becomes 10000, -5
    // becomes 0, and 12.7 is cut to 12 without a message.
    if (maxParticles < 0 || maxParticles > kMaxParticles) {
        r.bad("maxparticles", e.attribute("maxparticles").value());
        maxParticles = std::clamp(maxParticles, 0.0f, static_cast<float>(kMaxParticles));
    }
    c.maxParticles = static_cast<int>(maxParticles);
    r.number("duration", c.duration);
    r.number("emissionrate", c.emissionRate);
    r.number("life", c.life);
    r.number("lifevar", c.lifeVar);
    r.number("angle", c.angle);
    r.number("anglevar", c.angleVar);
    r.number("speed", c.speed);
    r.number("speedvar", c.speedVar);
    r.pair("gravity", c.gravity);
    r.pair("posvar", c.posVar);
    r.number("startsize", c.startSize);
    r.number("startsizevar", c.startSizeVar);
    r.number("endsize", c.endSize);
    r.number("endsizevar", c.endSizeVar);
    r.color("startcolor", c.startColor);
    r.color("startcolorvar", c.startColorVar);
    r.color("endcolor", c.endColor);
    r.color("endcolorvar", c.endColorVar);
    r.number("startspin", c.startSpin);
    r.number("startspinvar", c.startSpinVar);
    r.number("endspin", c.endSpin);
    r.number("endspinvar", c.endSpinVar);
    c.texture = e.attribute("texture").value();
    std::string blend = e.attribute("blend").value();
    if (blend == "additive") c.blend = BlendFunc::additive();
    else if (!blend.empty() && blend != "normal") r.bad("blend", blend.c_str());
    r.flag("autoremove", c.autoRemove);
    out = c;
    return true;
}

IntrusivePtr<ParticleSystem> ParticleSystem::create() { return make_intrusive<ParticleSystem>(); }

IntrusivePtr<ParticleSystem> ParticleSystem::create(const std::string& file) {
    IntrusivePtr<ParticleSystem> p = create();
    if (!p->initWithFile(file)) return nullptr;
    return p;
}

ParticleSystem::ParticleSystem() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

bool ParticleSystem::initWithFile(const std::string& file) {
    std::string text = FileUtils::instance().getStringFromFile(file);
    EmitterConfig c;
    if (text.empty() || !parseEmitterConfig(text, file, c)) {
        logf("cannot load particle file [%s]", file.c_str());
        return false;
    }
    setConfig(c);
    return true;
}

void ParticleSystem::setConfig(const EmitterConfig& config) {
    _config = config;
    // Configs can arrive here without passing the parser, so the cap is enforced again before it
    // sizes the particle storage.
    _config.maxParticles = std::clamp(_config.maxParticles, 0, kMaxParticles);
    _texture = _config.texture.empty() ? nullptr : TextureCache::instance().addImage(_config.texture);
    resetSystem();
}

void ParticleSystem::resetSystem() {
    _particles.clear();
    // Emission stops at this count, so adding particles during play does not reallocate.
    _particles.reserve(static_cast<size_t>(_config.maxParticles));
    _active = _config.maxParticles > 0;
    _elapsed = 0;
    _emitCounter = 0;
}

void ParticleSystem::stopSystem() {
    _active = false;
    _elapsed = _config.duration;
    _emitCounter = 0;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::emitOne() {
    const EmitterConfig& c = _config;
    Particle p;
    // Each varied value is base plus or minus up to its variance: life 2 with variance 0.5 gives
    // 1.5 to 2.5 seconds. A negative result becomes 0, and that particle is dropped later in the
    // same update.
    p.timeToLive = std::max(0.0f, c.life + c.lifeVar * spread());
    p.pos = Vec2(c.posVar.x * spread(), c.posVar.y * spread());
    // Measured counterclockwise from the x axis, unlike rotation: angle 90 at speed 100 gives a
    // velocity of (0, 100).
    float a = (c.angle + c.angleVar * spread()) * kDegToRad;
    float v = c.speed + c.speedVar * spread();
    p.velocity = Vec2(std::cos(a) * v, std::sin(a) * v);
    auto pick = [](const ParticleColor& base, const ParticleColor& var) {
        return ParticleColor{std::clamp(base.r + var.r * spread(), 0.0f, 1.0f),
                             std::clamp(base.g + var.g * spread(), 0.0f, 1.0f),
                             std::clamp(base.b + var.b * spread(), 0.0f, 1.0f),
                             std::clamp(base.a + var.a * spread(), 0.0f, 1.0f)};
    };
    ParticleColor start = pick(c.startColor, c.startColorVar), end = pick(c.endColor, c.endColorVar);
    float startSize = std::max(0.0f, c.startSize + c.startSizeVar * spread());
    float endSize = std::max(0.0f, c.endSize + c.endSizeVar * spread());
    float startSpin = c.startSpin + c.startSpinVar * spread(), endSpin = c.endSpin + c.endSpinVar * spread();
    p.color = start;
    p.size = startSize;
    p.rotation = startSpin;
    // A particle born dead changes nothing (and divides by nothing).
    float life = p.timeToLive > 0 ? p.timeToLive : 1;
    p.deltaColor = {(end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life,
                    (end.a - start.a) / life};
    // Changes are stored per second: size 10 shrinking to 0 over 2 seconds gives -5.
    p.deltaSize = (endSize - startSize) / life;
    p.deltaRotation = (endSpin - startSpin) / life;
    _particles.push_back(p);
}

void ParticleSystem::update(float dt) {
    // Written as a negation so that NaN is turned away too.
    if (!(dt > 0)) return;
    if (_active) {
        // Without an explicit rate, the cap is spread over one lifetime: 100 particles living 2
        // seconds means 50 per second, which keeps the system about full.
        float rate = _config.emissionRate > 0 ? _config.emissionRate
                                              : (_config.life > 0 ? static_cast<float>(_config.maxParticles) / _config.life
                                                                  : 0);
        // Fractions carry over between frames. At 50 per second and 60 frames per second each
        // frame adds about 0.83, so the first emits nothing and the second emits one, leaving
        // 0.67.
        _emitCounter += rate * dt;
        // A long frame does not burst past the cap, and a tiny rate does not accumulate for ever.
        _emitCounter = std::min(_emitCounter, static_cast<float>(_config.maxParticles) + 1);
        while (_emitCounter >= 1 && static_cast<int>(_particles.size()) < _config.maxParticles) {
            emitOne();
            _emitCounter -= 1;
        }
        _elapsed += dt;
        // Tested after emission, so a duration of 0 still emits during one update. A negative
        // duration runs until stopSystem is called.
        if (_config.duration >= 0 && _elapsed >= _config.duration) stopSystem();
    }
    for (size_t i = 0; i < _particles.size();) {
        Particle& p = _particles[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // The last particle fills the gap, which is cheap but changes drawing order. The index
            // stays put because the particle moved in has not been aged yet.
            p = _particles.back();
            _particles.pop_back();
            continue;
        }
        // Velocity changes before position: from rest, gravity -100 over 0.1 seconds gives speed
        // -10 and a move of -1 in this same step.
        p.velocity += _config.gravity * dt;
        p.pos += p.velocity * dt;
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }
    // Comes after all other work because removal may drop the last outside reference. A config
    // with a cap of 0 and autoRemove leaves its parent on the first update with a positive dt.
    if (!_active && _particles.empty() && _config.autoRemove && getParent()) {
        IntrusivePtr<Node> self(this);  // alive until this call returns
        removeFromParent();
    }
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (_particles.empty()) return;
    const Texture* t = _texture.get();
    const uint8_t nodeOpacity = getDisplayedOpacity();
    const Color3B& nodeColor = getDisplayedColor();
    for (const Particle& p : _particles) {
        if (p.size <= 0) continue;
        float h = p.size / 2;
        float r = -p.rotation * kDegToRad;  // clockwise positive, as node rotation
        float cr = std::cos(r), sr = std::sin(r);
        // Rotates the corner about the particle's centre, then shifts it into place. At rotation
        // 90 and half size 5, the top right corner (5, 5) goes to (5, -5), a clockwise turn.
        auto corner = [&](float x, float y) { return Vec2(p.pos.x + x * cr - y * sr, p.pos.y + x * sr + y * cr); };
        SpriteQuad q;
        q.pos[BL] = corner(-h, -h);
        q.pos[BR] = corner(h, -h);
        q.pos[TL] = corner(-h, h);
        q.pos[TR] = corner(h, h);
        // Texture v runs downwards, so the bottom corners take 1 and the top ones 0.
        q.tex[BL] = {0, 1};
        q.tex[BR] = {1, 1};
        q.tex[TL] = {0, 0};
        q.tex[TR] = {1, 0};
        QuadCommand cmd;
        fillQuadCommand(cmd, *this, nodeToWorld, q, t, _config.blend);
        cmd.color = Color3B(static_cast<uint8_t>(toByte(p.color.r) * nodeColor.r / 255),
                            static_cast<uint8_t>(toByte(p.color.g) * nodeColor.g / 255),
                            static_cast<uint8_t>(toByte(p.color.b) * nodeColor.b / 255));
        // The product is computed as int, so it cannot overflow a byte before the division: alpha
        // 0.5 on a node at opacity 128 gives 128 * 128 / 255 = 64.
        cmd.opacity = static_cast<uint8_t>(toByte(p.color.a) * nodeOpacity / 255);
        if (t) cmd.textureRect = Rect(0, 0, static_cast<float>(t->getPixelsWide()), static_cast<float>(t->getPixelsHigh()));
        renderer.addQuad(cmd);
    }
}

}  // namespace bw
