#pragma once
// Balance sweeps: the whole campaign played once per seed, each seed in a fresh save
// folder, and the runs gathered into one table per level and mode. A run is one JSON
// line, so runs can be spread over processes and machines and gathered from their output.
#include <istream>
#include <string>

// Plays `--all` for one seed in a new save folder (removed afterwards) and returns one
// line: {"seed":S,"levels":[…the simulator's per-level objects…],"analytics":{event:count}}.
// Empty, with `error` set, when the campaign cannot be played.
std::string sweepRunLine(const std::string& package, const std::string& pictures, long seed, std::string& error);

// Reads run lines and prints, per level and mode, runs, win rate, stars and lives left,
// then the analytics counts over all runs. A line that is not a run is skipped and
// reported in `problems` (one line each, with its number).
std::string sweepReport(std::istream& lines, std::string& problems);
