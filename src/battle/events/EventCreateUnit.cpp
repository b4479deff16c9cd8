/*
 * Collects creep names and a radius from the event's parameters, then asks the current board to
 * create one creep for each name, spaced evenly on a circle around the running unit. The circle is
 * turned by a random angle on every run. Without a unit, names or a board, execute() does nothing.
 */
#include "battle/events/EventCreateUnit.h"

#include "battle/ContentLimits.h"
#include "battle/Unit.h"
#include "battle/events/BoardEventHost.h"
#include "battle/events/EventParamText.h"
#include "core/Convert.h"
#include "core/GeometryUtils.h"
#include "engine/Log.h"
#include "engine/Random.h"

namespace {

// Blank text yields an empty string. For " boss " the first and last kept positions are 1 and 4,
// so substr(1, 4) returns "boss".
std::string trimmed(const std::string& text) {
    const size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos) return std::string();
    return text.substr(begin, text.find_last_not_of(" \t\r\n") - begin + 1);
}

}  // namespace

void EventCreateUnit::setParam(const std::string& name, const std::string& value) {
    if (name == "units") {
        std::vector<std::string> names;
        split(names, value, ',');
        for (const std::string& entry : names) {
            // "a,,b" names no creep between the commas.
            const std::string unit = trimmed(entry);
            if (unit.empty()) continue;
            // The limit counts names from earlier "units" parameters too, since the list is
            // appended to and not replaced.
            if (_units.size() >= contentLimits::kMaxUnitsPerEvent) {
                bw::logf("createunit: more than [%zu] units, [%s] and the rest are dropped",
                         contentLimits::kMaxUnitsPerEvent, unit.substr(0, 64).c_str());
                break;
            }
            if (unit.size() > contentLimits::kMaxTextLength) {
                bw::logf("createunit: unit name [%.32s...] of %zu bytes over the limit of %zu, dropped", unit.c_str(),
                         unit.size(), contentLimits::kMaxTextLength);
                continue;
            }
            _units.push_back(unit);
        }
    } else if (name == "radius") {
        readEventFloat("createunit", name, value, _radius);
    } else {
        EventBase::setParam(name, value);
    }
}

void EventCreateUnit::execute(NodeExt* owner) {
    Unit* unit = dynamic_cast<Unit*>(owner);
    // Nothing to spread: the sector below would divide by the count.
    if (!unit || _units.empty()) return;
    BoardEventHost* board = BoardEventHost::current();
    if (!board) return;
    const IntrusivePtr<Unit> keep(unit);

    const int count = static_cast<int>(_units.size());
    // Integer division: 3 units give 120, 7 give 51. With 3 units, a draw of r = 0.75 starts the
    // circle at (1.5 - 1) * 120 = 60.
    const int sector = 360 / count;
    const float r = static_cast<float>(bw::gameRandom().next31() * (1.0 / 2147483648.0));
    // Within one sector either side of 0, so the children do not always land alike.
    const float start = (r * 2.0f - 1.0f) * static_cast<float>(sector);
    std::vector<bw::Vec2> offsets;
    computePointsByRadius(offsets, _radius, static_cast<unsigned>(count), start);

    // Copies: creating a creep may change the parent's route and position.
    const RouteLane route = unit->getMover().getRoute();
    const bw::Vec2 position = unit->getPosition();
    const unsigned cost = unit->getCost();
    const float rate = unit->getRate();
    // Looping over a copy keeps names[k] and offsets[k] paired even if _units changes during a
    // createCreep() call.
    const std::vector<std::string> names = _units;
    for (size_t k = 0; k < names.size(); ++k) board->createCreep(names[k], route, position + offsets[k], cost, rate);
}
