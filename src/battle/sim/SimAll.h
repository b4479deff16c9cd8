#pragma once
// The whole campaign through the simulator: every level of the package (ini/maps/map0.xml,
// map1.xml, ... as long as they follow on) in normal and hard mode, each with its script
// from the package's scripts/ folder ("level<N>_<mode>.txt", or "level<N>.txt" for normal
// mode) or else with the autopilot, and a balance table of the outcomes.
//
// With --timeline and --record the names are folders: each run draws
// "level<N>_<mode>.svg" and records "level<N>_<mode>.txt" in them.
#include <optional>
#include <string>
#include <vector>

#include "battle/GameMode.h"
#include "battle/sim/BattleSim.h"

// Where the script of a level and mode would be; empty when the package has none.
std::string campaignScriptPath(const std::string& package, int level, GameMode mode);
// How many levels the package has: map files from 0 up, without a gap.
int campaignLevelCount(const std::string& package);

// The table, a line per run and a total (simulated seconds per wall-clock second).
std::string simAllTable(const std::vector<SimResult>& results);
// The results as one JSON array.
std::string simAllJson(const std::vector<SimResult>& results);

// Plays them all; `options` give the package, seed, step and outputs. Exit status 0
// when every run could be played, 2 when a script or the package could not be read
// (the other runs are still played and shown).
int runSimAll(const SimOptions& options, std::string& out, std::string& err);
