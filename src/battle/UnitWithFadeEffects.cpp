/*
 * Tints a unit by the element whose damage-over-time it suffers, pulsing from white to that
 * element's colour and back. Each update runs the unit's own update first and then updateTint,
 * which reads the accumulators from the unit's effect, picks one element and sets the colour. A
 * flag marks the tint as being at rest so that unaffected units skip the work; setColor clears it,
 * whoever calls.
 */
#include "battle/UnitWithFadeEffects.h"

#include <cctype>

#include "core/Convert.h"
#include "engine/Log.h"

namespace {

// Wants exactly six digits with no prefix, so "F00" and "#FF0000" are both refused.
bool isHexColor(const std::string& text) {
    if (text.size() != 6) return false;
    for (char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

}  // namespace

IntrusivePtr<UnitWithFadeEffects> UnitWithFadeEffects::create(const std::string& directory,
                                                              const std::string& file) {
    auto unit = make_intrusive<UnitWithFadeEffects>();
    if (!unit->init(directory, file)) return nullptr;
    return unit;
}

bool UnitWithFadeEffects::init(const std::string& directory, const std::string& file) {
    setCascadeColorEnabled(true);
    return Unit::init(directory, file);
}

void UnitWithFadeEffects::load(const pugi::xml_node& element) {
    Unit::load(element);
    // The order must match the Element values, since the index also selects the entry of _colors.
    static const char* const names[3] = {"color_fire", "color_ice", "color_electro"};
    for (int i = 0; i < 3; ++i) {
        const pugi::xml_attribute attribute = element.attribute(names[i]);
        if (!attribute) continue;
        const std::string text = attribute.as_string();
        if (isHexColor(text)) {
            _colors[i] = strToColor3B(text);
        } else {
            bw::logf("Unit [%s]: malformed colour [%s] in [%s], default kept", getName().c_str(), text.c_str(),
                     names[i]);
        }
    }
}

void UnitWithFadeEffects::update(float dt) {
    // Unit::update may drop the last other reference to this unit; holding one here keeps the
    // members valid for updateTint.
    IntrusivePtr<Unit> keepAlive(this);
    Unit::update(dt);
    updateTint(dt);
}

void UnitWithFadeEffects::setColor(const bw::Color3B& color) {
    Unit::setColor(color);
    setTintAtRest(false);
}

void UnitWithFadeEffects::updateTint(float dt) {
    const mlEffect& effect = getEffect();
    // Nothing showing, the colour white, and no damage-over-time that could show one:
    // this frame would change nothing.
    if (tintAtRest() && !(effect.extendedDamageTimeLeft > 0)) return;
    bool active[3] = {false, false, false};
    if (effect.extendedDamageTimeLeft > 0) {
        // A resisted element (resistance other than exactly 1) shows nothing.
        active[fire] = effect.fireAccumulator > 0 && effect.fireResist == 1.0f;
        active[ice] = effect.iceAccumulator > 0 && effect.iceResist == 1.0f;
        active[electro] = effect.electroAccumulator > 0 && effect.electroResist == 1.0f;
    }
    // An element that is still active keeps the display, even if fire starts meanwhile; the search
    // in fire, ice, electro order runs only when nothing valid is shown. The none test must come
    // first, as none is -1 and cannot index active.
    if (_shown == none || !active[_shown]) {
        _shown = none;
        for (int i = 0; i < 3 && _shown == none; ++i)
            if (active[i]) _shown = static_cast<Element>(i);
    }
    if (_shown == none) {
        // Most creeps show no element most of the time: no need to re-cascade white.
        if (getColor() != bw::Color3B::white()) setColor(bw::Color3B::white());
        // Has to follow setColor, which clears the flag.
        setTintAtRest(true);
        return;
    }

    float& phase = _phases[_shown];
    phase += dt;
    // Remembered before the hand-over below, so this frame still uses the finished element's
    // colour. Its phase has just wrapped, say from 1.01 to 0.01, so the change happens close to
    // white.
    const Element showing = _shown;
    if (phase > 1) {
        phase -= 1;
        // A completed pulse hands the display on to the next active element, if any.
        for (int step = 1; step < 3; ++step) {
            const int next = (_shown + step) % 3;
            if (active[next]) {
                _shown = static_cast<Element>(next);
                break;
            }
        }
    }
    // A triangle wave over the phase: 0.25 gives 0.5, 0.5 gives the full colour, and 0.75 gives
    // 1.5, folded back to 0.5.
    float weight = 2 * _phases[showing];
    if (weight > 1) weight = 2 - weight;
    const bw::Color3B& target = _colors[showing];
    auto channel = [weight](uint8_t value) {
        // Blends from white towards the target: a channel of 0 at weight 0.5 gives 127.5, cut to
        // 127.
        return static_cast<uint8_t>((1.0f + (value / 255.0f - 1.0f) * weight) * 255.0f);
    };
    setColor(bw::Color3B(channel(target.r), channel(target.g), channel(target.b)));
}
