#pragma once
// The battle simulator: plays one level of a package headless in fixed steps, applies a
// scripted player's actions at their times and reports the outcome. The run records its
// result in the save folder exactly as the game would, so a later run sees its progress.
//   bulwarkia-sim --package DIR --level N [--mode normal|hard] [--save-dir DIR]
//                 [--seed S] [--dt SECONDS] [--max-time SECONDS] [--script FILE | --autopilot]
//                 [--trace-hash] [--timeline FILE.svg] [--record FILE] [--analytics FILE]
//                 [--brute-force] [--json]
//   bulwarkia-sim --package DIR --all [...]   every level in both modes, as a table
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "battle/GameMode.h"
#include "battle/sim/SimScript.h"

struct SimOptions {
    std::string package;
    // Folders searched after the package (the pictures a build draws from the content).
    std::vector<std::string> pictureFolders;
    int level = -1;
    GameMode mode = GameMode::normal;
    // Empty: a scratch folder that is removed afterwards (nothing recorded for good).
    std::string saveDir;
    uint64_t seed = 1;
    double dt = 1.0 / 60.0;
    double maxTime = 3600.0;
    std::string scriptPath;
    bool json = false;
    // The built-in player instead of a script.
    bool autopilot = false;
    // Every level of the package in both modes (SimAll.h).
    bool all = false;
    // A hash over every frame's board state, reported at the end.
    bool traceHash = false;
    // Targeting by walking every unit instead of through the spatial index.
    bool bruteForce = false;
    // Where to draw the battle's timeline (SVG); empty: none.
    std::string timelinePath;
    // Where to write the autopilot's actions as a script; empty: nowhere.
    std::string recordPath;
    // Where the game's analytics events are appended as JSON lines; empty: nowhere.
    std::string analyticsPath;
};

// The options, or none with `error` as a one-line message.
std::optional<SimOptions> parseSimArgs(const std::vector<std::string>& args, std::string& error);
const char* simUsage();

struct SimRefusal {
    double time = 0;
    std::string action;
    std::string reason;
};

// The hero at the end of the run.
struct SimHero {
    bool present = false;
    double x = 0, y = 0;          // where it stands
    double postX = 0, postY = 0;  // where it was sent
    double health = 0;
    double fullHealth = 0;
    std::string state;  // its machine state ("stop", "move", "death", ...)
    int frags = 0;
};

// Whether the run's outcome reached the save folder.
enum class SimSaved {
    nothing,  // a timeout: the level did not end, so there was nothing to record
    saved,
    failed,   // the save written at the end of the level failed: the progress is lost
};

struct SimResult {
    int level = -1;
    GameMode mode = GameMode::normal;
    std::string result;  // "won", "lost" or "timeout"
    SimSaved saved = SimSaved::nothing;
    int stars = 0;
    int lives = 0;
    int startLives = 0;
    int gold = 0;  // battle gold left
    int earnedGold = 0;
    int spentGold = 0;
    unsigned wavesStarted = 0;
    unsigned wavesTotal = 0;
    int killed = 0;
    int escaped = 0;
    int scores = 0;  // the battle score recorded for the level
    double simSeconds = 0;
    long long frames = 0;
    double wallSeconds = 0;
    double cpuSeconds = 0;  // processor time of the playing thread
    std::vector<SimRefusal> refused;
    SimHero hero;
    std::string player;  // "script", "autopilot" or "none"
    bool hasTraceHash = false;
    uint64_t traceHash = 0;
    std::string timelinePath;  // where the timeline was drawn
    // Files asked for that could not be written (one line each).
    std::vector<std::string> outputErrors;
};

// Plays the level. None, with `error` as a one-line message, when the package or the
// level cannot be loaded. Process-wide services are reset before the run; file search
// paths and the writable folder are restored after it.
std::optional<SimResult> runSimulation(const SimOptions& options, const SimScript& script, std::string& error);

// The summary as one JSON object (one line), and as a few lines of text.
std::string simResultJson(const SimResult& result);
nlohmann::ordered_json simResultJsonValue(const SimResult& result);
std::string simResultText(const SimResult& result);

// The line that says a run's outcome could not be recorded.
std::string simUnsavedError(const SimResult& result, const SimOptions& options);

// The whole command: arguments, script file, run, output. `fallbackPictures` is searched
// after the package when the arguments name no --pictures folder (the pictures a build
// draws). Returns the exit status: 0 the simulation ran, 2 bad arguments, a level or
// script that cannot be loaded or an output that cannot be written, 3 the outcome could
// not be recorded in the save folder (the summary is still printed).
int runSimCommand(const std::vector<std::string>& args, std::string& out, std::string& err,
                  const std::string& fallbackPictures = "");
