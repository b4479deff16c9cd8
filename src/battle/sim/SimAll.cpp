/*
 * Plays each level of a package in both modes through runSimulation and reports the outcomes as
 * one table or one JSON array. playCampaign counts the levels, opens one save folder for all the
 * runs, then copies the options for each run and gives it a script or, without one, the autopilot.
 * A run that cannot be played adds a line to the error text and raises the status while the loop
 * goes on. The save folder object has to outlive the loop, because the runs pass progress on
 * through it.
 */
#include "battle/sim/SimAll.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include <nlohmann/json.hpp>

#include "battle/LevelLoader.h"
#include "engine/FileUtils.h"

namespace fs = std::filesystem;

namespace {

// The campaign's own save folder when none is given, removed afterwards (and so not
// flushed to disk).
class CampaignSave {
public:
    // A given folder is used as it stands and survives the destructor, since _scratch stays empty.
    // Otherwise mkdtemp replaces the X characters with a unique suffix and creates the folder. If
    // that fails, _path stays empty too, which playCampaign takes as the sign to give up.
    explicit CampaignSave(const std::string& given) : _path(given) {
        if (!_path.empty()) return;
        std::string pattern = (fs::temp_directory_path() / "bulwarkia-campaign-XXXXXX").string();
        if (const char* made = mkdtemp(pattern.data())) _path = _scratch = std::string(made) + "/";
        if (!_scratch.empty()) bw::FileUtils::instance().setScratchFolder(_scratch);
    }
    ~CampaignSave() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        if (!_scratch.empty()) fs::remove_all(_scratch, ec);
        bw::FileUtils::instance().forgetScratchFolder(_scratch);
    }
    const std::string& path() const { return _path; }

private:
    std::string _path, _scratch;
};

// Level 3 in hard mode gives "level3_hard". Scripts are looked up by this stem and records are
// written under it, so the two names must stay in step for a recorded run to be found as a script.
std::string runName(int level, GameMode mode) { return "level" + std::to_string(level) + "_" + gameModeToStr(mode); }

std::string inFolder(const std::string& folder, const std::string& file) { return (fs::path(folder) / file).string(); }

std::string fixed(double value, int decimals) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

}  // namespace

// The script for the exact mode wins. With only level2.txt present, normal mode gets that file and
// hard mode gets an empty path, which playCampaign turns into an autopilot run.
std::string campaignScriptPath(const std::string& package, int level, GameMode mode) {
    const fs::path folder = fs::path(package) / "scripts";
    std::error_code ec;
    const fs::path own = folder / (runName(level, mode) + ".txt");
    if (fs::is_regular_file(own, ec)) return own.string();
    const fs::path plain = folder / ("level" + std::to_string(level) + ".txt");
    if (mode == GameMode::normal && fs::is_regular_file(plain, ec)) return plain.string();
    return {};
}

// With map files 0, 1 and 3 present the count is 2: the first missing file ends the walk. A path
// that cannot be examined counts as missing, as the error_code overload returns false instead of
// throwing.
int campaignLevelCount(const std::string& package) {
    std::error_code ec;
    int count = 0;
    while (fs::is_regular_file(fs::path(package) / LevelLoader::levelFilePath(count), ec)) ++count;
    return count;
}

std::string simAllTable(const std::vector<SimResult>& results) {
    std::ostringstream out;
    char line[256];
    std::snprintf(line, sizeof line, "%-5s %-6s %-9s %-7s %5s %7s %6s %9s %8s\n", "level", "mode", "player", "result",
                  "stars", "lives", "gold", "sim time", "wall");
    out << line;
    double simulated = 0, wall = 0;
    int won = 0;
    for (const SimResult& r : results) {
        const std::string lives = std::to_string(r.lives) + "/" + std::to_string(r.startLives);
        // The widths must match the header's. The times use one column less because the "s"
        // follows them: %8s plus "s" fills the header's %9s.
        std::snprintf(line, sizeof line, "%-5d %-6s %-9s %-7s %5d %7s %6d %8ss %7ss\n", r.level, gameModeToStr(r.mode),
                      r.player.c_str(), r.result.c_str(), r.stars, lives.c_str(), r.gold,
                      fixed(r.simSeconds, 1).c_str(), fixed(r.wallSeconds, 2).c_str());
        out << line;
        simulated += r.simSeconds;
        wall += r.wallSeconds;
        if (r.result == "won") ++won;
    }
    // 600 simulated seconds in 2 wall seconds print as "300x real time". The test on wall avoids a
    // division by zero when no run was played.
    out << results.size() << " runs, " << won << " won; " << fixed(simulated, 1) << " s simulated in "
        << fixed(wall, 2) << " s wall clock (" << fixed(wall > 0 ? simulated / wall : 0, 0) << "x real time)\n";
    return out.str();
}

std::string simAllJson(const std::vector<SimResult>& results) {
    nlohmann::ordered_json runs = nlohmann::ordered_json::array();
    for (const SimResult& result : results) runs.push_back(simResultJsonValue(result));
    // An indent of -1 keeps the array on one line. The replace handler substitutes invalid UTF-8
    // bytes, where the default would throw.
    return runs.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::vector<SimResult> playCampaign(const SimOptions& options, std::string& err, int& status) {
    status = 0;
    const int levels = campaignLevelCount(options.package);
    if (levels == 0) {
        err = "bulwarkia-sim: package [" + options.package + "] has no level [" + LevelLoader::levelFilePath(0) + "]\n";
        status = 2;
        return {};
    }
    std::error_code ec;
    // Errors are dropped at this point; a record that then cannot be opened is reported through
    // its run's outputErrors.
    for (const std::string& folder : {options.timelinePath, options.recordPath})
        if (!folder.empty()) fs::create_directories(folder, ec);
    // One save for the whole campaign, played in the order a player meets it: each win
    // is recorded as the game records it (towers unlocked, difficulty), and the next
    // level is played with that progress.
    const CampaignSave save(options.saveDir);
    if (save.path().empty()) {
        err = "bulwarkia-sim: cannot make a scratch save folder\n";
        status = 2;
        return {};
    }
    std::vector<SimResult> results;
    for (int level = 0; level < levels; ++level) {
        for (GameMode mode : {GameMode::normal, GameMode::hard}) {
            SimOptions run = options;
            run.all = false;
            run.level = level;
            run.mode = mode;
            // Always a real folder here, so no run falls back to a scratch folder of its own and
            // loses the shared progress.
            run.saveDir = save.path();
            run.scriptPath = campaignScriptPath(options.package, level, mode);
            run.autopilot = run.scriptPath.empty();
            if (!options.timelinePath.empty()) run.timelinePath = inFolder(options.timelinePath, runName(level, mode) + ".svg");
            // Scripted runs get a record path as well, but SimExtras writes a record only when the
            // autopilot played.
            run.recordPath = options.recordPath.empty() ? std::string()
                                                        : inFolder(options.recordPath, runName(level, mode) + ".txt");
            SimScript script;
            std::string error;
            if (!run.scriptPath.empty()) {
                std::optional<SimScript> read = readSimScriptFile(run.scriptPath, error);
                if (!read) {
                    err += "bulwarkia-sim: " + error + "\n";
                    // std::max keeps a 3 from an earlier run; a plain assignment would lower it to
                    // 2.
                    status = std::max(status, 2);
                    continue;
                }
                script = std::move(*read);
            }
            std::optional<SimResult> result = runSimulation(run, script, error);
            if (!result) {
                err += "bulwarkia-sim: " + runName(level, mode) + ": " + error + "\n";
                status = std::max(status, 2);
                continue;
            }
            for (const std::string& problem : result->outputErrors) {
                err += "bulwarkia-sim: " + problem + "\n";
                status = std::max(status, 2);
            }
            if (result->saved == SimSaved::failed) {
                err += "bulwarkia-sim: " + simUnsavedError(*result, run) + "\n";
                status = 3;
            }
            // The move comes last because the error lines above still read the result.
            results.push_back(std::move(*result));
        }
    }
    return results;
}

int runSimAll(const SimOptions& options, std::string& out, std::string& err) {
    int status = 0;
    const std::vector<SimResult> results = playCampaign(options, err, status);
    // With nothing played there is no table to show. If at least one run succeeded, the output is
    // produced even when the status is not 0.
    if (results.empty() && status != 0) return status;
    out = options.json ? simAllJson(results) + "\n" : simAllTable(results);
    return status;
}
