// Battle simulator for content authors and tests: plays one level headless, applies a
// scripted player's actions (or lets the autopilot play) and prints a summary (one JSON
// object with --json); --all plays the whole campaign and prints a balance table.
//   bulwarkia-sim --package DIR (--level N | --all) [--mode normal|hard] [--save-dir DIR]
//                 [--seed S] [--dt SECONDS] [--max-time SECONDS] [--script FILE | --autopilot]
//                 [--trace-hash] [--timeline FILE.svg] [--record FILE] [--brute-force] [--json]
//                 [--pictures DIR]
// Without --pictures, the pictures this build draws from the content are searched after
// the package, as the game does, so they are not reported missing.
// Exit status: 0 when the simulation ran, 2 for bad arguments or a level that cannot be
// loaded, 3 when the outcome could not be recorded in the save folder.
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/ContentPaths.h"
#include "battle/sim/BattleSim.h"

int main(int argc, char** argv) {
    containContentPaths();
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string drawnPictures;
#ifdef BW_GENERATED_DIR
    std::error_code ec;
    if (std::filesystem::is_directory(BW_GENERATED_DIR, ec)) drawnPictures = BW_GENERATED_DIR;
#endif
    std::string out, err;
    const int status = runSimCommand(args, out, err, drawnPictures);
    std::cout << out;
    std::cerr << err;
    return status;
}
