/*
 * Attaches the optional helpers to a simulator run: autopilot, trace hash and timeline each exist
 * only if the options ask for them, and a null pointer means the step is skipped. The constructor
 * sets up the board, beforeFrame lets the autopilot act, afterFrame observes the resulting board,
 * and finish writes the outputs. finish needs the outcome fields of the result filled in
 * beforehand.
 */
#include "battle/sim/SimExtras.h"

#include <cstdio>
#include <fstream>

#include "battle/HeadlessBattleHost.h"
#include "battle/sim/Autopilot.h"
#include "battle/sim/Timeline.h"
#include "battle/sim/TraceHash.h"

namespace {

// Times exact to the frame: a script runs an action at the first frame not before it.
std::string scriptTime(double time) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.9f", time);
    return buffer;
}

bool writeRecord(const std::string& path, const SimOptions& options, const std::vector<SimAction>& played,
                 std::string& error) {
    // An existing file is emptied, so a record holds one run only.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (file) {
        file << "# Played by the autopilot on level " << options.level << " (" << gameModeToStr(options.mode)
             << "), seed " << options.seed << ".\n# TIME ACTION ARGS\n";
        for (const SimAction& action : played) file << scriptTime(action.time) << " " << action.text() << "\n";
    }
    // Small writes can sit in the buffer until flushed, so a full disk may show only here. A file
    // that failed to open is caught by the same test.
    if (!file || !file.flush()) {
        error = "cannot write the record [" + path + "]";
        return false;
    }
    return true;
}

}  // namespace

// Options and host are kept by reference and must outlive this object.
SimExtras::SimExtras(const SimOptions& options, HeadlessBattleHost& host, SimPlayer& player)
    : _options(options), _host(host) {
    host.board().setTargetingIndex(!options.bruteForce);
    if (options.autopilot) _autopilot = std::make_unique<Autopilot>(host, player);
    if (options.traceHash) _trace = std::make_unique<TraceHash>();
    if (!options.timelinePath.empty()) _timeline = std::make_unique<Timeline>();
}

// Defined here because the header only declares the helper classes, and unique_ptr needs their
// full types to delete them.
SimExtras::~SimExtras() = default;

void SimExtras::beforeFrame(double now, std::vector<SimRefusal>& refused) {
    if (_autopilot) _autopilot->step(now, refused);
}

void SimExtras::afterFrame(double now) {
    if (_trace) _trace->addFrame(_host.board());
    if (_timeline) _timeline->sample(now, _host.board());
}

void SimExtras::finish(double now, SimResult& result) {
    // Set first, as the timeline title below uses it.
    result.player = _autopilot ? "autopilot" : _options.scriptPath.empty() ? "none" : "script";
    if (_trace) {
        result.hasTraceHash = true;
        result.traceHash = _trace->value();
    }
    if (_timeline) {
        _timeline->sample(now, _host.board(), true);
        const std::string title = "Level " + std::to_string(result.level) + " (" + gameModeToStr(result.mode) +
                                  "), " + result.player + ": " + result.result + ", " + std::to_string(result.stars) +
                                  " star(s), " + std::to_string(result.lives) + " of " +
                                  std::to_string(result.startLives) + " lives left";
        std::string error;
        // A failed picture is noted in outputErrors and does not keep the record from being
        // written.
        if (_timeline->write(_options.timelinePath, title, error))
            result.timelinePath = _options.timelinePath;
        else
            result.outputErrors.push_back(error);
    }
    if (_autopilot && !_options.recordPath.empty()) {
        std::string error;
        if (!writeRecord(_options.recordPath, _options, _autopilot->played(), error)) result.outputErrors.push_back(error);
    }
}
