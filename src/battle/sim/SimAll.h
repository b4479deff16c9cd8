#pragma once
// The whole campaign through the simulator: every level of the package (ini/maps/map0.xml,
// map1.xml, ... as long as they follow on) in normal and hard mode, each with its script
// from the package's scripts/ folder ("level<N>_<mode>.txt", or "level<N>.txt" for normal
// mode) or else with the autopilot, and a balance table of the outcomes. The runs share
// one save folder (--save-dir, or a scratch one) and are played in the order a player
// meets them, normal mode before hard, so each level is played with the progress the
// ones before it recorded: the towers they unlocked, the difficulty they set.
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

// Plays them all in campaign order; `options` give the package, seed, step and outputs.
// Problems are appended to `err` (a line each) and make `status` 2; the runs that could be
// played are returned.
std::vector<SimResult> playCampaign(const SimOptions& options, std::string& err, int& status);
// The command: plays them all and prints the table (or the JSON array). Exit status 0
// when every run could be played, 2 when a script or the package could not be read
// (the other runs are still played and shown), 3 when a run's outcome could not be
// recorded (the later runs then play without that progress).
int runSimAll(const SimOptions& options, std::string& out, std::string& err);
