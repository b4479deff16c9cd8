/*
 * Implements each kind of effect on top of the shared ticking node. A create() function fills in
 * the state, places the node and calls startTicking() last; from then on tick() counts time,
 * follows units where the kind does so, and ends in finish(). Beams and overlays read their units
 * through handles, so they check that the units are still on the board before touching them.
 * Sparks, flames and ice shards also keep static registries by unit id, which finish() clears
 * through unregister().
 */
#include "battlescreen/ShootsEffectsKinds.h"

#include <algorithm>
#include <cmath>

#include "battlescreen/ShootsEffectsParticles.h"
#include "engine/ColorRect.h"
#include "engine/Random.h"

std::set<uint32_t> ShootsEffectsElectro::s_units;
std::set<uint32_t> ShootsEffectsFire::s_units;
// Unlike the two id sets, this map owns references, so a listed shard stays alive until it
// unregisters or the map is cleared.
std::map<uint32_t, std::vector<IntrusivePtr<ShootsEffectsIce>>> ShootsEffectsIce::s_shooters;

namespace {

constexpr float kPi = 3.14159265358979f;

// The project's angle of a vector: clockwise degrees with y up.
float angleOf(const bw::Vec2& v) { return -std::atan2(v.y, v.x) * 180.0f / kPi; }

float lengthOf(const bw::Vec2& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

float visual01() { return static_cast<float>(bw::visualRandom().next01()); }

}  // namespace

// ---- flash ------------------------------------------------------------------------------------

IntrusivePtr<ShootsEffectsBullet> ShootsEffectsBullet::create(const bw::Vec2& position, int z) {
    IntrusivePtr<ShootsEffectsBullet> effect = make_intrusive<ShootsEffectsBullet>();
    effect->setPosition(position);
    effect->setLocalZOrder(z);
    effect->addChild(ShootsEffectsParticles::flash().get());
    // Three pictures share the lifetime, about 0.117 s each, so the loop runs through about once.
    effect->showPicture("gamescene/effects/hit", 3, kLifetime / 3);
    effect->startTicking();
    return effect;
}

void ShootsEffectsBullet::tick(float dt) {
    _left -= dt;
    if (_left <= 0) return finish();
    animatePicture(dt);
    // Fades in step with the time left: at 0.175 s of 0.35 s the opacity is 127.
    setOpacity(static_cast<uint8_t>(255 * std::min(1.0f, _left / kLifetime)));
}

// ---- flight ------------------------------------------------------------------------------------

IntrusivePtr<ShootsEffectsFlight> ShootsEffectsFlight::create(Unit* source, Unit* target, const bw::Vec2& startOffset,
                                                             const std::string& frameName, bool flashOnArrival) {
    IntrusivePtr<ShootsEffectsFlight> effect = make_intrusive<ShootsEffectsFlight>();
    effect->_target = target;
    effect->_from = source->getPosition() + startOffset;
    effect->_to = target->getPosition();
    effect->_flash = flashOnArrival;
    // Set once at launch, even if the target moves later. 140 pixels take 0.2 s; 14 pixels would
    // take 0.02 s and are raised to 0.05 s; 700 pixels are cut to 0.3 s. The lower bound also
    // keeps the division in place() away from zero.
    effect->_duration = std::clamp(lengthOf(effect->_to - effect->_from) / kSpeed, kShortest, kLongest);
    // A missing picture is logged once; the shot then only carries its flash.
    if (IntrusivePtr<bw::SpriteFrame> frame = shootsEffectFrame(frameName))
        if (IntrusivePtr<bw::Sprite> picture = bw::Sprite::createWithSpriteFrame(frame.get()))
            effect->addChild(picture.get());
    effect->setLocalZOrder(std::max(source->getLocalZOrder(), target->getLocalZOrder()) + 1);
    // Puts the picture at its start before the first tick, so it does not appear at the origin.
    effect->place();
    effect->startTicking();
    return effect;
}

void ShootsEffectsFlight::place() {
    // Progress is a share of the whole path, so when the target moves, the shot shifts onto the
    // new line instead of lagging behind.
    const float t = std::min(1.0f, _elapsed / _duration);
    setPosition(_from + (_to - _from) * t);
    // Under half a pixel the direction means nothing, so the last rotation stays.
    if (lengthOf(_to - _from) > 0.5f) setRotation(angleOf(_to - _from));
}

void ShootsEffectsFlight::tick(float dt) {
    // Once the target has left the board, `_to` keeps its last position and the shot flies on to
    // that point.
    if (!hasLeft(_target)) _to = _target->getPosition();
    _elapsed += dt;
    if (_elapsed < _duration) return place();
    // The flash is added to the parent, since a child of this node would vanish with it. This has
    // to happen before finish(), which detaches the node.
    if (_flash && getParent())
        getParent()->addChild(ShootsEffectsBullet::create(_to, getLocalZOrder()).get(), getLocalZOrder());
    finish();
}

// ---- beams ------------------------------------------------------------------------------------

void ShootEffectBeam::setUp(Unit* source, Unit* target, const bw::Vec2& startOffset, float lifetime) {
    _source = source;
    _target = target;
    _startOffset = startOffset;
    _left = lifetime;
    const bw::Vec2 start = source->getPosition() + startOffset;
    // At least 1, because place() divides by this length; shooter and target may stand on the same
    // point.
    _drawnLength = std::max(1.0f, lengthOf(target->getPosition() - start));
    drawAlong(_drawnLength);
    setLocalZOrder(std::max(source->getLocalZOrder(), target->getLocalZOrder()) + 1);
    // Needs the units, the offset and the drawn length, all set above.
    place();
    startTicking();
}

void ShootEffectBeam::place() {
    const bw::Vec2 start = _source->getPosition() + _startOffset;
    const bw::Vec2 line = _target->getPosition() - start;
    setPosition(start);
    setRotation(angleOf(line));
    // Stretches only along the beam: drawn at 200 pixels and now 150 long, it gets 0.75 in x,
    // while its thickness stays the same.
    setScale(std::max(1.0f, lengthOf(line)) / _drawnLength, 1.0f);
}

void ShootEffectBeam::tick(float dt) {
    _left -= dt;
    // Must come before place(), which reads both units' positions without checking them.
    if (_left <= 0 || hasLeft(_source) || hasLeft(_target)) return finish();
    place();
}

IntrusivePtr<ShootsEffectLaser> ShootsEffectLaser::create(Unit* source, Unit* target, const bw::Vec2& startOffset) {
    IntrusivePtr<ShootsEffectLaser> effect = make_intrusive<ShootsEffectLaser>();
    effect->setUp(source, target, startOffset, kLifetime);
    return effect;
}

void ShootsEffectLaser::drawAlong(float length) {
    // A hot core inside a softer glow.
    IntrusivePtr<bw::ColorRect> glow = bw::ColorRect::create({255, 90, 70}, 120, {length, 7});
    // Each strip is lowered by half its height (7 and 2), so both lie centred on the line to the
    // target.
    glow->setPosition(0, -3.5f);
    addChild(glow.get());
    IntrusivePtr<bw::ColorRect> core = bw::ColorRect::create({255, 246, 168}, 255, {length, 2});
    core->setPosition(0, -1);
    addChild(core.get(), 1);
}

IntrusivePtr<ShootsEffectsLighting> ShootsEffectsLighting::create(Unit* source, Unit* target,
                                                                   const bw::Vec2& startOffset) {
    IntrusivePtr<ShootsEffectsLighting> effect = make_intrusive<ShootsEffectsLighting>();
    effect->setUp(source, target, startOffset, kLifetime);
    return effect;
}

void ShootsEffectsLighting::drawAlong(float length) {
    // A zig-zag of short strokes around the straight line, jittered per bolt.
    const int strokes = std::clamp(static_cast<int>(length / 18.0f), 2, 40);
    // The stroke count follows the length: 180 pixels give 10 strokes, 20 pixels are raised to the
    // minimum of 2, and 900 are capped at 40.
    bw::Vec2 from{0, 0};
    for (int i = 1; i <= strokes; ++i) {
        // Inner corners are moved sideways by up to 10 pixels; the last one stays on the axis so
        // that the bolt ends exactly at the target.
        const bw::Vec2 to{length * i / strokes, i == strokes ? 0.0f : (visual01() * 2 - 1) * 10.0f};
        const bw::Vec2 stroke = to - from;
        IntrusivePtr<bw::ColorRect> segment = bw::ColorRect::create({210, 180, 247}, 230, {lengthOf(stroke), 2});
        // The holder turns about the stroke's start, so the segment's half-thickness shift is
        // applied across the stroke whatever its angle.
        IntrusivePtr<bw::Node> holder = bw::Node::create();
        holder->setPosition(from);
        holder->setRotation(angleOf(stroke));
        segment->setPosition(0, -1);
        holder->addChild(segment.get());
        addChild(holder.get());
        from = to;
    }
}

// ---- overlays ---------------------------------------------------------------------------------

void ShootsEffectsOverlay::follow() {
    setPosition(_target->getPosition() + anchor(*_target));
    // Refreshed on every tick, as the target's order may change while it moves; the overlay stays
    // just in front of it.
    setLocalZOrder(_target->getLocalZOrder() + 1);
}

void ShootsEffectsOverlay::tick(float dt) {
    // The board check comes first because the other two read the unit. A dead target loses its
    // overlay even while it is still on the board.
    if (hasLeft(_target) || _target->getCurrentHealth() <= 0 || !stillSuffers(*_target)) return finish();
    follow();
    animatePicture(dt);
}

IntrusivePtr<ShootsEffectsElectro> ShootsEffectsElectro::create(Unit* target) {
    // insert() tests and registers in one step: it reports false when the id is already present,
    // and then no second effect is built.
    if (!target || !s_units.insert(target->id()).second) return nullptr;
    IntrusivePtr<ShootsEffectsElectro> effect = make_intrusive<ShootsEffectsElectro>();
    effect->_target = target;
    // Kept apart from the handle so that unregister() can work without the unit.
    effect->_targetId = target->id();
    const Unit::Extra& extra = target->extra();
    // A "big" target gets 1.6 times its own scale: 0.5 becomes 0.8.
    const float scale = extra.electroScale * (extra.electroSize == "big" ? 1.6f : 1.0f);
    effect->setScale(scale);
    effect->addChild(ShootsEffectsParticles::sparks(1.0f).get());
    effect->showPicture("gamescene/effects/electro", 2, 0.08f);
    // Places the overlay at once; without it the sparks would sit at the origin until the first
    // tick.
    effect->follow();
    effect->startTicking();
    return effect;
}

bool ShootsEffectsElectro::stillSuffers(const Unit& target) const {
    const mlEffect& record = target.getEffect();
    // Both conditions must hold: a resistance of 1.0 still passes, while one above 1.01 or an
    // accumulator down to 0.001 ends the sparks.
    return record.electroResist <= 1.01f && record.electroAccumulator > 0.001f;
}

bw::Vec2 ShootsEffectsElectro::anchor(Unit& target) const { return target.extra().electroPosition; }

void ShootsEffectsElectro::unregister() { s_units.erase(_targetId); }

IntrusivePtr<ShootsEffectsFire> ShootsEffectsFire::create(Unit* target) {
    // Same one-per-target rule as the sparks, but in its own set, so a unit can burn and spark at
    // the same time.
    if (!target || !s_units.insert(target->id()).second) return nullptr;
    IntrusivePtr<ShootsEffectsFire> effect = make_intrusive<ShootsEffectsFire>();
    effect->_target = target;
    effect->_targetId = target->id();
    effect->setScale(target->extra().fireScale);
    effect->addChild(Fire::create().get());
    effect->showPicture("gamescene/effects/flame", 2, 0.12f);
    effect->follow();
    effect->startTicking();
    return effect;
}

bool ShootsEffectsFire::stillSuffers(const Unit& target) const {
    const mlEffect& record = target.getEffect();
    // Uses the same limits as the sparks, read from the fire fields.
    return record.fireResist <= 1.01f && record.fireAccumulator > 0.001f;
}

bw::Vec2 ShootsEffectsFire::anchor(Unit& target) const { return target.extra().firePosition; }

void ShootsEffectsFire::unregister() { s_units.erase(_targetId); }

// ---- ice shards -------------------------------------------------------------------------------

float ShootsEffectsIce::lifetimeFor(const Unit& shooter) {
    // The shards stay as long as the slow-down they stand for, and at least long enough
    // to be seen before they fade.
    return kFadeAfter + std::max(0.5f, shooter.getEffect().velocityTime);
}

std::vector<IntrusivePtr<ShootsEffectsIce>> ShootsEffectsIce::createAround(Unit* shooter) {
    std::vector<IntrusivePtr<ShootsEffectsIce>> shards;
    if (!shooter) return shards;
    // The fade delay of 1.5 s plus at least 0.5 s: a slow-down of 3 s gives 4.5 s, and none gives
    // 2 s.
    const float duration = lifetimeFor(*shooter);
    auto known = s_shooters.find(shooter->id());
    if (known != s_shooters.end() && !known->second.empty()) {
        // Another shot while shards remain only resets their time left. The empty result tells the
        // caller that there is nothing new to add.
        for (const IntrusivePtr<ShootsEffectsIce>& shard : known->second) shard->_left = duration;
        return shards;
    }
    const bw::Vec2 center = shooter->getPosition();
    const float radius = shooter->getRadius();
    // Rings lie 40 pixels apart from a random start. With radius 100 and a start of 10 they fall
    // at 10, 50 and 90; shards sit about 40 pixels apart on each, which gives 1 (skipped), 7 and
    // 14, so 21 shards in all.
    for (float r = visual01() * kRingStep; r <= radius; r += kRingStep) {
        const int count = static_cast<int>(2 * kPi * r / kRingStep);
        if (count < 2) continue;
        // A new random turn per ring keeps the shards from lining up in spokes.
        const float phase = visual01() * 2 * kPi;
        for (int k = 0; k < count; ++k) {
            const float a = phase + 2 * kPi * k / count;
            // Height is divided by 1.5, which flattens the ring into an ellipse on the ground: 90
            // pixels wide to each side, 60 up and down.
            const bw::Vec2 at{center.x + r * std::cos(a), center.y + r * std::sin(a) / 1.5f};
            IntrusivePtr<ShootsEffectsIce> shard = make_intrusive<ShootsEffectsIce>();
            shard->_source = shooter;
            shard->_shooterId = shooter->id();
            shard->_duration = shard->_left = duration;
            shard->setPosition(at);
            // On the ground: behind whatever stands at the same height.
            shard->setLocalZOrder(-static_cast<int>(at.y) - 1);
            shard->addChild(ShootsEffectsParticles::frost().get());
            // A single picture, so there is nothing to animate and tick() leaves it alone.
            shard->showPicture("gamescene/effects/iceshard", 1, 1.0f);
            shard->startTicking();
            shards.push_back(shard);
        }
    }
    // The registry gets its own copies of the handles. A radius too small for any ring registers
    // nothing, so the next shot tries again.
    if (!shards.empty()) s_shooters[shooter->id()] = shards;
    return shards;
}

void ShootsEffectsIce::tick(float dt) {
    _elapsed += dt;
    _left -= dt;
    if (_left <= 0 || hasLeft(_source)) return finish();
    // Untouched for the first 1.5 s, then 200 until the last second, then down in step with the
    // time left: 0.5 s gives 100. A refresh during the fade brings it back up.
    if (_elapsed > kFadeAfter) setOpacity(static_cast<uint8_t>(200 * std::min(1.0f, _left)));
}

void ShootsEffectsIce::unregister() {
    auto known = s_shooters.find(_shooterId);
    // The entry may already be gone, as ShootsEffectsClear() empties the map while shards can
    // still be alive.
    if (known == s_shooters.end()) return;
    std::vector<IntrusivePtr<ShootsEffectsIce>>& shards = known->second;
    // Erasing may drop a reference to this shard; finish() holds its own.
    shards.erase(std::remove(shards.begin(), shards.end(), IntrusivePtr<ShootsEffectsIce>(this)), shards.end());
    // Removing the empty entry lets the shooter's next shot lay a fresh ring.
    if (shards.empty()) s_shooters.erase(known);
}

// ---- fire trail -------------------------------------------------------------------------------

IntrusivePtr<ShootsEffectsWildFire> ShootsEffectsWildFire::create(const bw::Vec2& from, const bw::Vec2& to,
                                                                   float duration) {
    IntrusivePtr<ShootsEffectsWildFire> effect = make_intrusive<ShootsEffectsWildFire>();
    const bw::Vec2 line = to - from;
    // The groove is sized in multiples of its unit length, so a trail twice as long gets twice the
    // factor.
    effect->_lengthFactor = lengthOf(line) / FireGroove::kUnitLength;
    // A negative duration counts as zero, and the trail then lasts only its final second.
    effect->_burn = std::max(0.0f, duration);
    effect->_left = effect->_burn + 1.0f;  // the last flames die down after the burn
    effect->setPosition(from);
    effect->setRotation(angleOf(line));
    effect->setLocalZOrder(kOrder);
    effect->_groove = FireGroove::create(effect->_lengthFactor);
    // The groove is centred on its emitter: put it halfway along the line.
    effect->_groove->setPosition(lengthOf(line) / 2, 0);
    effect->addChild(effect->_groove.get());
    effect->startTicking();
    return effect;
}

void ShootsEffectsWildFire::tick(float dt) {
    _left -= dt;
    _burn -= dt;
    if (_left <= 0) return finish();
    // Stops the emitter once, as isActive() is checked first, while the node stays for the
    // remaining second: a burn of 2 s stops at 2 s and the trail is removed at 3 s.
    if (_burn <= 0 && _groove && _groove->isActive()) _groove->stopSystem();
}
