// One balance sweep step, for scripts/sweep (which spreads the seeds with GNU parallel):
//   bulwarkia-sweep run --package DIR --seed S   plays the campaign for one seed in a fresh
//                                                 save folder and prints one JSON line
//   bulwarkia-sweep report                        reads such lines on stdin and prints the
//                                                 table per level and mode
// Exit status: 0 done, 2 bad arguments or a run that could not play.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "app/ContentPaths.h"
#include "battle/sim/Sweep.h"

namespace {

int usage() {
    std::cerr << "usage: bulwarkia-sweep run --package DIR --seed S | bulwarkia-sweep report\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    containContentPaths();
    if (argc < 2) return usage();
    const std::string mode = argv[1];
    if (mode == "report" && argc == 2) {
        std::string problems;
        std::cout << sweepReport(std::cin, problems);
        std::cerr << problems;
        return 0;
    }
    if (mode != "run") return usage();
    std::string package;
    long seed = 0;
    bool haveSeed = false;
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        if (name == "--package") package = argv[i + 1];
        else if (name == "--seed") {
            char* end = nullptr;
            seed = std::strtol(argv[i + 1], &end, 10);
            haveSeed = end && *end == '\0' && end != argv[i + 1];
            if (!haveSeed) {
                std::cerr << "bulwarkia-sweep: malformed seed [" << argv[i + 1] << "]\n";
                return 2;
            }
        } else return usage();
    }
    if (package.empty() || !haveSeed || argc % 2 != 0) return usage();
    std::string pictures;
#ifdef BW_GENERATED_DIR
    std::error_code ec;
    if (std::filesystem::is_directory(BW_GENERATED_DIR, ec)) pictures = BW_GENERATED_DIR;
#endif
    std::string error;
    const std::string line = sweepRunLine(package, pictures, seed, error);
    if (line.empty()) {
        std::cerr << error << "\n";
        return 2;
    }
    std::cout << line << "\n";
    return 0;
}
