#pragma once
// What a simulator run does besides following its script, as the options ask: the
// built-in player, the trace hash, the timeline picture, the record of the autopilot's
// actions and the choice between the targeting index and the walk over every unit.
#include <memory>
#include <vector>

#include "battle/sim/BattleSim.h"

class Autopilot;
class HeadlessBattleHost;
class SimPlayer;
class Timeline;
class TraceHash;

class SimExtras {
public:
    // Set up on a board that has not loaded its level yet.
    SimExtras(const SimOptions& options, HeadlessBattleHost& host, SimPlayer& player);
    ~SimExtras();
    SimExtras(const SimExtras&) = delete;
    SimExtras& operator=(const SimExtras&) = delete;

    // The built-in player calls every wave itself, the first one too.
    bool callsWaves() const { return _autopilot != nullptr; }
    // Before the frame that starts at `now`: the built-in player's actions.
    void beforeFrame(double now, std::vector<SimRefusal>& refused);
    // After the frame that ended at `now`.
    void afterFrame(double now);
    // The run is over (its outcome already in `result`): trace hash, timeline, record.
    void finish(double now, SimResult& result);

private:
    const SimOptions& _options;
    HeadlessBattleHost& _host;
    std::unique_ptr<Autopilot> _autopilot;
    std::unique_ptr<TraceHash> _trace;
    std::unique_ptr<Timeline> _timeline;
};
