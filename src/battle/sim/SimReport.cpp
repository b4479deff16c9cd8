// The simulator's summary as JSON and as text.
#include <cstdio>
#include <sstream>

#include "battle/sim/BattleSim.h"
#include "battle/sim/TraceHash.h"

namespace {

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buffer[8];
                    std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                    out += buffer;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

// Seconds with enough digits to tell runs apart, the same text for the same value.
std::string seconds(double value) {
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

std::string heroJson(const SimHero& h) {
    if (!h.present) return "null";
    std::ostringstream out;
    out << "{\"x\":" << tenths(h.x) << ",\"y\":" << tenths(h.y) << ",\"post_x\":" << tenths(h.postX)
        << ",\"post_y\":" << tenths(h.postY) << ",\"health\":" << tenths(h.health)
        << ",\"full_health\":" << tenths(h.fullHealth) << ",\"state\":" << quoted(h.state)
        << ",\"frags\":" << h.frags << "}";
    return out.str();
}

std::string waves(const SimResult& r) { return std::to_string(r.wavesStarted) + "/" + std::to_string(r.wavesTotal); }

}  // namespace

std::string simResultJson(const SimResult& r) {
    std::ostringstream out;
    out << "{\"level\":" << r.level << ",\"mode\":" << quoted(gameModeToStr(r.mode)) << ",\"result\":" << quoted(r.result)
        << ",\"stars\":" << r.stars << ",\"lives\":" << r.lives << ",\"start_lives\":" << r.startLives
        << ",\"gold\":" << r.gold << ",\"earned_gold\":" << r.earnedGold << ",\"spent_gold\":" << r.spentGold
        << ",\"waves\":" << quoted(waves(r)) << ",\"killed\":" << r.killed << ",\"escaped\":" << r.escaped
        << ",\"scores\":" << r.scores << ",\"sim_seconds\":" << seconds(r.simSeconds) << ",\"frames\":" << r.frames
        << ",\"wall_seconds\":" << seconds(r.wallSeconds) << ",\"refused\":[";
    for (size_t i = 0; i < r.refused.size(); ++i) {
        const SimRefusal& refusal = r.refused[i];
        if (i) out << ",";
        out << "{\"time\":" << seconds(refusal.time) << ",\"action\":" << quoted(refusal.action)
            << ",\"reason\":" << quoted(refusal.reason) << "}";
    }
    out << "],\"hero\":" << heroJson(r.hero);
    if (!r.player.empty()) out << ",\"player\":" << quoted(r.player);
    if (r.hasTraceHash) out << ",\"trace_hash\":" << quoted(TraceHash::text(r.traceHash));
    if (!r.timelinePath.empty()) out << ",\"timeline\":" << quoted(r.timelinePath);
    out << "}";
    return out.str();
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
    if (r.player == "autopilot") out << "played by the autopilot\n";
    if (r.hasTraceHash) out << "trace hash " << TraceHash::text(r.traceHash) << "\n";
    if (!r.timelinePath.empty()) out << "timeline drawn in " << r.timelinePath << "\n";
    return out.str();
}
