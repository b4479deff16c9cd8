/*
 * Plays the campaign for one seed, and gathers many such runs into a table. A run gets its own
 * scratch folder for the save and the analytics log; the log is counted, the folder removed, and
 * the result packed into one JSON line. The report reads such lines back, adds each level entry to
 * the row for its level and mode, sums the event counts and prints both. The two halves are joined
 * only by the keys "levels" and "analytics", which must stay the same on both sides.
 */
#include "battle/sim/Sweep.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <tuple>
#include <vector>

#include "battle/sim/BattleSim.h"

namespace fs = std::filesystem;

namespace {

// A fresh folder under the temporary folder; empty when none can be made.
fs::path makeScratchFolder(long seed) {
    std::error_code ec;
    const fs::path base = fs::temp_directory_path(ec);
    if (ec) return {};
    std::random_device entropy;
    for (int attempt = 0; attempt < 16; ++attempt) {
        const fs::path dir = base / ("bulwarkia-sweep-" + std::to_string(seed) + "-" + std::to_string(entropy()));
        // create_directory returns false for a name already taken as well as for an error, and
        // either leads to another random suffix. A folder returned here was therefore made by this
        // call and is not shared with another process running the same seed.
        if (fs::create_directory(dir, ec)) return dir;
    }
    return {};
}

// Event (with its level and mode when it names them) -> count over the lines of an
// analytics log; empty when the run wrote none.
nlohmann::ordered_json countAnalytics(const fs::path& file) {
    std::map<std::string, long> counts;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        // The last argument makes a malformed line yield a discarded value instead of an
        // exception; that is not an object, so the line is skipped.
        const auto event = nlohmann::json::parse(line, nullptr, false);
        if (!event.is_object() || !event.contains("event") || !event["event"].is_string()) continue;
        // Per level and mode where the event names them, so "level_failed" reads per level.
        std::string key = event["event"].get<std::string>();
        // For example, "level_failed" with level_index "4" and level_gamemode "hard" is counted
        // under "level_failed level 4 hard". Fields that are not strings are left out of the key.
        if (event.contains("level_index") && event["level_index"].is_string())
            key += " level " + event["level_index"].get<std::string>();
        if (event.contains("level_gamemode") && event["level_gamemode"].is_string())
            key += " " + event["level_gamemode"].get<std::string>();
        ++counts[key];
    }
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto& [name, count] : counts) out[name] = count;
    return out;
}

struct LevelStats {
    int runs = 0;
    int won = 0;
    long stars = 0;
    std::map<int, int> starCounts;
    long livesLeft = 0;
    // -1 means no run has been counted yet; real values are clamped to zero or more, so they
    // cannot collide with it.
    int fewestLives = -1;
};

}  // namespace

std::string sweepRunLine(const std::string& package, const std::string& pictures, long seed, std::string& error) {
    const fs::path folder = makeScratchFolder(seed);
    if (folder.empty()) {
        error = "sweep: cannot make a save folder for seed [" + std::to_string(seed) + "]";
        return {};
    }
    const fs::path analytics = folder / "sweep-analytics.jsonl";
    std::vector<std::string> args{"--package", package, "--all", "--seed", std::to_string(seed), "--json",
                                  "--save-dir", (folder / "save").string(), "--analytics", analytics.string()};
    std::string out, err;
    const int status = runSimCommand(args, out, err, pictures);
    nlohmann::ordered_json levels = nlohmann::ordered_json::parse(out, nullptr, false);
    nlohmann::ordered_json counts = countAnalytics(analytics);
    std::error_code ec;
    // The log and the simulator's output have both been read by now. Removing the folder before
    // the check below covers failed runs too, and an error from the removal does not spoil the
    // result.
    fs::remove_all(folder, ec);
    // Any other status still gives a line as long as the output is a JSON array. Only the first
    // line of the error text is quoted.
    if (status == 2 || !levels.is_array()) {
        std::string first = err.substr(0, err.find('\n'));
        error = "sweep: seed [" + std::to_string(seed) + "] did not play: " + first;
        return {};
    }
    nlohmann::ordered_json line;
    line["seed"] = seed;
    line["levels"] = std::move(levels);
    line["analytics"] = std::move(counts);
    return line.dump();
}

std::string sweepReport(std::istream& lines, std::string& problems) {
    // Normal before hard within a level.
    std::map<std::tuple<int, bool, std::string>, LevelStats> table;
    std::map<std::string, long> analytics;
    int seeds = 0;
    std::string text;
    // The number advances on blank lines as well, so it matches the input's own line count.
    for (int number = 1; std::getline(lines, text); ++number) {
        if (text.empty()) continue;
        const auto run = nlohmann::json::parse(text, nullptr, false);
        if (!run.is_object() || !run.contains("levels") || !run["levels"].is_array()) {
            problems += "sweep: line " + std::to_string(number) + " is not a run [" + text.substr(0, 60) + "]\n";
            continue;
        }
        ++seeds;
        for (const auto& level : run["levels"]) {
            if (!level.is_object() || !level.contains("level") || !level["level"].is_number_integer()) continue;
            const std::string mode = level.value("mode", std::string("normal"));
            // The first run of a level and mode creates its row. The flag in the middle of the key
            // is what puts normal first, since by name alone "hard" would sort before "normal".
            auto& stats = table[{level["level"].get<int>(), mode != "normal", mode}];
            ++stats.runs;
            const bool won = level.value("result", std::string()) == "won";
            // A run that was not won counts as zero stars whatever its entry says, so the first
            // number of the star split holds every such run.
            const int stars = won ? level.value("stars", 0) : 0;
            const int lives = std::max(0, level.value("lives", 0));
            stats.won += won ? 1 : 0;
            stats.stars += stars;
            ++stats.starCounts[stars];
            stats.livesLeft += lives;
            stats.fewestLives = stats.fewestLives < 0 ? lives : std::min(stats.fewestLives, lives);
        }
        if (run.contains("analytics") && run["analytics"].is_object())
            for (const auto& [name, count] : run["analytics"].items())
                if (count.is_number_integer()) analytics[name] += count.get<long>();
    }

    std::ostringstream out;
    out << "seeds " << seeds << "\n";
    out << "level  mode    runs  won %  stars avg  0/1/2/3 stars      lives avg  fewest\n";
    char row[160];
    for (const auto& entry : table) {
        const auto& key = entry.first;
        const LevelStats& s = entry.second;
        // A row exists only once a run has been added to it, so the divisions below are never by
        // zero. With 3 of 8 runs won, the rate is 100.0 * 3 / 8 = 37.5.
        const double runs = s.runs;
        auto count = [&s](int stars) {
            // Uses find because operator[] would insert missing star counts, which the const row
            // does not allow.
            auto it = s.starCounts.find(stars);
            return it == s.starCounts.end() ? 0 : it->second;
        };
        const std::string split = std::to_string(count(0)) + "/" + std::to_string(count(1)) + "/" +
                                  std::to_string(count(2)) + "/" + std::to_string(count(3));
        std::snprintf(row, sizeof row, "%5d  %-6s  %4d  %5.1f  %9.2f  %-17s  %9.2f  %6d\n", std::get<0>(key), std::get<2>(key).c_str(),
                      s.runs, 100.0 * s.won / runs, s.stars / runs, split.c_str(), s.livesLeft / runs, s.fewestLives);
        out << row;
    }
    if (!analytics.empty()) {
        out << "analytics events over all runs\n";
        for (const auto& [name, count] : analytics) out << "  " << name << " " << count << "\n";
    }
    return out.str();
}
