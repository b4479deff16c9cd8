// The simulator's summary as JSON and as text.
#include <cmath>
#include <cstdio>
#include <sstream>

#include <nlohmann/json.hpp>

#include "battle/sim/BattleSim.h"
#include "battle/sim/TraceHash.h"

namespace {

using Json = nlohmann::ordered_json;

// Seconds with enough digits to tell runs apart, the same text for the same value.
std::string seconds(double value) {
    // Six decimals are fixed, so 12.5 becomes "12.500000". A double put straight into a stream
    // would by default show six significant digits, and 1234.567891 would come out as 1234.57.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.6f", value);
    return buffer;
}

// Map coordinates and health, to a tenth.
std::string tenths(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", value);
    return buffer;
}

// The same roundings as JSON numbers (dividing, so that 249.1 stays the double nearest
// to it and prints as such).
double roundedTo(double value, double perUnit) { return std::round(value * perUnit) / perUnit; }
// To a millionth of a second: 12.3456789 is scaled to 12345678.9, rounded to 12345679 and divided
// back to 12.345679.
double jsonSeconds(double value) { return roundedTo(value, 1e6); }
double jsonTenths(double value) { return roundedTo(value, 10); }

// A battle without a hero gives JSON null, so the "hero" key is still written and a reader can
// tell absence from a hero whose values are zero.
Json heroJson(const SimHero& h) {
    if (!h.present) return nullptr;
    return Json{{"x", jsonTenths(h.x)},
                {"y", jsonTenths(h.y)},
                {"post_x", jsonTenths(h.postX)},
                {"post_y", jsonTenths(h.postY)},
                {"health", jsonTenths(h.health)},
                {"full_health", jsonTenths(h.fullHealth)},
                {"state", h.state},
                {"frags", h.frags}};
}

// Three outcomes share one field: null for `nothing`, true for `saved`, and false for what
// remains, such as `failed`.
Json savedJson(SimSaved saved) {
    if (saved == SimSaved::nothing) return nullptr;
    return saved == SimSaved::saved;
}

std::string waves(const SimResult& r) { return std::to_string(r.wavesStarted) + "/" + std::to_string(r.wavesTotal); }

}  // namespace

// Keys come out in the order they are added, because ordered_json keeps insertion order.
// sweepReport looks up level, mode, result, stars and lives by these very names; it skips an entry
// without a level and uses defaults for the others, so renaming one here would skew its table
// without an error.
nlohmann::ordered_json simResultJsonValue(const SimResult& r) {
    Json refused = Json::array();
    for (const SimRefusal& refusal : r.refused)
        refused.push_back({{"time", jsonSeconds(refusal.time)}, {"action", refusal.action}, {"reason", refusal.reason}});
    Json out{{"level", r.level},
             {"mode", gameModeToStr(r.mode)},
             {"result", r.result},
             {"saved", savedJson(r.saved)},
             {"stars", r.stars},
             {"lives", r.lives},
             {"start_lives", r.startLives},
             {"gold", r.gold},
             {"earned_gold", r.earnedGold},
             {"spent_gold", r.spentGold},
             {"waves", waves(r)},
             {"killed", r.killed},
             {"escaped", r.escaped},
             {"scores", r.scores},
             {"sim_seconds", jsonSeconds(r.simSeconds)},
             {"frames", r.frames},
             {"wall_seconds", jsonSeconds(r.wallSeconds)},
             {"refused", std::move(refused)},
             {"hero", heroJson(r.hero)}};
    // The last three keys are present only when they apply, so a reader must test for them. The
    // hash depends on its own flag and not on its value, so a hash of zero would still be written.
    if (!r.player.empty()) out["player"] = r.player;
    if (r.hasTraceHash) out["trace_hash"] = TraceHash::text(r.traceHash);
    if (!r.timelinePath.empty()) out["timeline"] = r.timelinePath;
    return out;
}

// Invalid UTF-8 (a path or tower name from the command line) is replaced, not thrown at.
std::string simResultJson(const SimResult& r) {
    // An indent of -1 keeps the result on one line, and line breaks inside strings are escaped, so
    // one result is always one line.
    return simResultJsonValue(r).dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string simResultText(const SimResult& r) {
    std::ostringstream out;
    out << "level " << r.level << " (" << gameModeToStr(r.mode) << "): " << r.result << ", " << r.stars << " star(s)\n"
        << "lives " << r.lives << " of " << r.startLives << ", battle gold " << r.gold << " (earned " << r.earnedGold
        << ", spent " << r.spentGold << ")\n"
        << "waves " << waves(r) << ", creeps killed " << r.killed << ", escaped " << r.escaped << ", score "
        << r.scores << "\n"
        << seconds(r.simSeconds) << " s simulated in " << r.frames << " frames, " << seconds(r.wallSeconds)
        << " s wall clock\n";
    if (r.hero.present)
        out << "hero at " << tenths(r.hero.x) << "x" << tenths(r.hero.y) << " (post " << tenths(r.hero.postX) << "x"
            << tenths(r.hero.postY) << "), health " << tenths(r.hero.health) << " of " << tenths(r.hero.fullHealth)
            << ", " << r.hero.state << ", " << r.hero.frags << " kill(s)\n";
    for (const SimRefusal& refusal : r.refused)
        out << "refused at " << seconds(refusal.time) << " s: " << refusal.action << " (" << refusal.reason << ")\n";
    // Only a failed save is mentioned here, while the JSON form tells the three cases apart.
    if (r.saved == SimSaved::failed) out << "the result could not be recorded in the save folder\n";
    // Other player values print nothing here, though the JSON form copies any that is not empty.
    if (r.player == "autopilot") out << "played by the autopilot\n";
    if (r.hasTraceHash) out << "trace hash " << TraceHash::text(r.traceHash) << "\n";
    if (!r.timelinePath.empty()) out << "timeline drawn in " << r.timelinePath << "\n";
    return out.str();
}
