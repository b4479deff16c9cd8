/*
 * Interval actions that change a node's visibility, opacity or colour. Each run records the node's
 * current value in startWithTarget(), and update() computes the new value from that record and the
 * progress, not from the previous frame, so rounding errors do not add up. The colour and opacity
 * actions share one helper for rounding and clamping. Blink also restores its recorded value when
 * it is stopped.
 */
#include "engine/ActionAppearance.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Node.h"

namespace bw {

namespace {
// Interpolated channel value, rounded and kept within a byte (easings may overshoot).
uint8_t channel(float from, float delta, float t) {
    // From 250 with delta 20, t = 1 gives 270, which is stored as 255. Clamping comes before the
    // cast because an out-of-range float has no defined uint8_t value.
    float v = std::round(from + delta * t);
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f));
}
}  // namespace

// --- Blink ---------------------------------------------------------------------------------

IntrusivePtr<Blink> Blink::create(float seconds, int times) {
    if (times <= 0) {
        logf("Blink: number of blinks [%d] is not positive", times);
        return nullptr;
    }
    return make_intrusive<Blink>(seconds, times);
}
IntrusivePtr<Action> Blink::clone() const { return make_intrusive<Blink>(_duration, _times); }

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _originalVisible = target->isVisible();
}

void Blink::stop() {
    // The visibility is restored before the base stop(), which clears _target.
    if (_target) _target->setVisible(_originalVisible);
    ActionInterval::stop();
}

void Blink::update(float t) {
    if (!_target) return;
    if (t >= 1) {
        _target->setVisible(_originalVisible);
        return;
    }
    // Each blink is one slice of the progress: hidden in its first half, shown in the second.
    float slice = 1.0f / static_cast<float>(_times);
    // With 2 blinks a slice is 0.5: t = 0.3 is past the middle at 0.25, so the node shows; t = 0.6
    // leaves 0.1, so it is hidden.
    float within = std::fmod(t, slice);
    _target->setVisible(within > slice / 2);
}

// --- FadeTo / FadeIn / FadeOut -------------------------------------------------------------

IntrusivePtr<FadeTo> FadeTo::create(float seconds, uint8_t opacity) { return make_intrusive<FadeTo>(seconds, opacity); }
IntrusivePtr<Action> FadeTo::clone() const { return make_intrusive<FadeTo>(_duration, _to); }

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _from = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!_target) return;
    // From 200 to 100, t = 0.25 gives 175. From t = 1 on the exact end value is set, so an
    // easing's overshoot past the end has no effect here.
    _target->setOpacity(t >= 1 ? _to : channel(_from, float(_to) - float(_from), t));
}

IntrusivePtr<FadeIn> FadeIn::create(float seconds) { return make_intrusive<FadeIn>(seconds); }
// Overridden so that the copy is again a FadeIn; the inherited clone() would build a plain FadeTo.
IntrusivePtr<Action> FadeIn::clone() const { return make_intrusive<FadeIn>(_duration); }

IntrusivePtr<FadeOut> FadeOut::create(float seconds) { return make_intrusive<FadeOut>(seconds); }
IntrusivePtr<Action> FadeOut::clone() const { return make_intrusive<FadeOut>(_duration); }

// --- TintTo / TintBy -----------------------------------------------------------------------

IntrusivePtr<TintTo> TintTo::create(float seconds, uint8_t r, uint8_t g, uint8_t b) {
    return make_intrusive<TintTo>(seconds, Color3B(r, g, b));
}
IntrusivePtr<Action> TintTo::clone() const { return make_intrusive<TintTo>(_duration, _to); }

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _from = target->getColor();
}

void TintTo::update(float t) {
    if (!_target) return;
    // As in FadeTo, overshoot past the end is cut off, while a dip below 0 still goes through the
    // interpolation.
    if (t >= 1) {
        _target->setColor(_to);
        return;
    }
    _target->setColor(Color3B(channel(_from.r, float(_to.r) - float(_from.r), t),
                              channel(_from.g, float(_to.g) - float(_from.g), t),
                              channel(_from.b, float(_to.b) - float(_from.b), t)));
}

IntrusivePtr<TintBy> TintBy::create(float seconds, int dr, int dg, int db) {
    return make_intrusive<TintBy>(seconds, dr, dg, db);
}
IntrusivePtr<Action> TintBy::clone() const { return make_intrusive<TintBy>(_duration, _dr, _dg, _db); }

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _from = target->getColor();
}

void TintBy::update(float t) {
    if (!_target) return;
    // Unlike TintTo, progress above 1 is applied, limited only by the clamp. The clamp also means
    // opposite offsets need not cancel out: 200 plus 100 ends at 255, and a later run with -100
    // ends at 155.
    _target->setColor(Color3B(channel(_from.r, float(_dr), t), channel(_from.g, float(_dg), t),
                              channel(_from.b, float(_db), t)));
}

}  // namespace bw
