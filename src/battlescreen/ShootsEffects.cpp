/*
 * Turns an effect description into ready-made nodes: the text is parsed, an optional flight is
 * added, then the type picks the kind to create. The returned nodes have no parent yet but are
 * already scheduled, so the caller must add them to the field before the next scheduler tick or
 * they finish unseen. Registries kept by the fire, electro and ice kinds stop effects from
 * stacking across calls.
 */
#include "battlescreen/ShootsEffects.h"

#include <cstdlib>
#include <set>

#include "battle/Unit.h"
#include "battlescreen/ShootsEffectsKinds.h"
#include "core/Convert.h"
#include "core/ParamCollection.h"
#include "engine/Log.h"

namespace {

constexpr const char* kTypes[] = {"bullet", "laser", "lighting", "wildfire", "fire", "ice"};

// The laser's start offset slot for the shooter's facing.
const char* laserSlot(unsigned angle) {
    // Matches exact angles only; 225 gives "position2", while 0, 45 or 224 fall back to
    // "position0".
    switch (angle) {
        case 135: return "position1";
        case 225: return "position2";
        case 315: return "position3";
        default: return "position0";
    }
}

// Effects are presentation: a duration never draws from the gameplay random stream, so a
// range form is read as its lower bound.
float plainSeconds(const std::string& text) { return std::strtof(text.c_str(), nullptr); }

void reportUnknown(const std::string& description) {
    // Lives for the whole run, so a description fired on every shot is logged once.
    static std::set<std::string> reported;
    if (reported.insert(description).second)
        bw::logf("ShootsEffects: unknown effect type in [%s]", description.c_str());
}

}  // namespace

std::string ShootsEffectsType(const std::string& description) { return ParamCollection(description).get("type"); }

bool ShootsEffectsIsKnownType(const std::string& type) {
    for (const char* known : kTypes)
        if (type == known) return true;
    return false;
}

std::vector<IntrusivePtr<bw::Node>> ShootsEffectsCreate(Unit* source, Unit* target, const std::string& description) {
    std::vector<IntrusivePtr<bw::Node>> nodes;
    const ParamCollection params(description);
    const std::string type = params.get("type");
    // The overlays' create() returns null when the target already has one, and such results are
    // dropped here.
    auto add = [&nodes](bw::Node* node) {
        if (node) nodes.emplace_back(node);
    };
    // Any kind may also show its shot travelling; a flash then waits for the shot to land.
    const std::string flight = params.get("flight");
    // A flight needs both ends, so with either unit missing the shot falls back to its plain form.
    const bool flies = !flight.empty() && source && target;
    if (flies)
        add(ShootsEffectsFlight::create(source, target, strToPoint(params.get("flight_offset")), flight,
                                        type == "bullet")
                .get());
    // Handled before the target check because shards depend on the shooter alone; an existing ring
    // is refreshed and yields no nodes.
    if (type == "ice") {
        for (const IntrusivePtr<ShootsEffectsIce>& shard : ShootsEffectsIce::createAround(source)) add(shard.get());
        return nodes;
    }
    if (!ShootsEffectsIsKnownType(type)) {
        reportUnknown(description);
        return nodes;
    }
    if (!target) return nodes;
    if (type == "bullet") {
        // With a flight, the flight node itself creates the flash on landing, so adding one here
        // would show it twice.
        if (!flies) add(ShootsEffectsBullet::create(target->getPosition(), target->getLocalZOrder() + 1).get());
    } else if (type == "fire") {
        add(ShootsEffectsFire::create(target).get());
    } else if (!source) {
        return nodes;  // the beams and the trail start at the shooter
    } else if (type == "laser") {
        const bw::Vec2 offset = strToPoint(params.get(laserSlot(source->getMover().getCurrentAngle())));
        add(ShootsEffectLaser::create(source, target, offset).get());
    } else if (type == "lighting") {
        add(ShootsEffectsLighting::create(source, target, strToPoint(params.get("offset"))).get());
        add(ShootsEffectsElectro::create(target).get());
    } else if (type == "wildfire") {
        const bw::Vec2 from = source->getPosition() + strToPoint(params.get("offset"));
        // The end point comes from the target's own parameters, not from the effect description.
        // Both ends are fixed here, so the trail does not follow the units.
        const bw::Vec2 to = target->getPosition() + strToPoint(target->getParamCollection().get("head"));
        add(ShootsEffectsWildFire::create(from, to, plainSeconds(params.get("duration", "0"))).get());
    }
    return nodes;
}

void ShootsEffectsClear() {
    // Only the bookkeeping is dropped: nodes still on the field are not finished by this. Clearing
    // the ice map also releases the references it holds to its shards.
    ShootsEffectsFire::s_units.clear();
    ShootsEffectsElectro::s_units.clear();
    ShootsEffectsIce::s_shooters.clear();
}
