// Battle simulator for content authors and tests: plays one level headless, applies a
// scripted player's actions (or lets the autopilot play) and prints a summary (one JSON
// object with --json); --all plays the whole campaign and prints a balance table.
//   bulwarkia-sim --package DIR (--level N | --all) [--mode normal|hard] [--save-dir DIR]
//                 [--seed S] [--dt SECONDS] [--max-time SECONDS] [--script FILE | --autopilot]
//                 [--trace-hash] [--timeline FILE.svg] [--record FILE] [--brute-force] [--json]
// Exit status: 0 when the simulation ran, 2 for bad arguments or a level that cannot be
// loaded.
#include <iostream>
#include <string>
#include <vector>

#include "battle/sim/BattleSim.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string out, err;
    const int status = runSimCommand(args, out, err);
    std::cout << out;
    std::cerr << err;
    return status;
}
