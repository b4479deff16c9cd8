#pragma once
// What the benchmarks share to set up their battles: scratch folders, the shipped
// package with a save of its own, and a long three-road level for crowded boards.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace benchsupport {

// A new folder under the temporary folder ("./" when none can be made), ending in "/".
inline std::string scratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "bw-bench-XXXXXX").string();
    const char* made = mkdtemp(pattern.data());
    return made ? std::string(made) + "/" : std::string("./");
}

// The shipped package as resource folder and a scratch save folder (the difficulty
// factor reads the save), so a run never touches a real player's progress. Units built
// from the package look for pictures drawn only at build time: those reports are muted.
inline void useShippedPackage() {
    auto& files = bw::FileUtils::instance();
    files.setSearchPaths({std::string(BW_ASSETS_DIR) + "/"});
    static const std::string save = scratchFolder();
    files.setWritablePath(save);
    bw::setLogSink([](const std::string&) {});
}

// Three long earth routes with a wave that never ends; towers and creeps are put on the
// board directly.
inline std::string heavyLevel() {
    std::string xml = "<level mapsize=\"1400x800\"><routes>";
    for (int r = 0; r < 3; ++r) {
        const int y = 200 + 200 * r;
        auto lane = [&](const char* name, int dy) {
            return std::string("<") + name + "><p x=\"20\" y=\"" + std::to_string(y + dy) +
                   "\"/><p x=\"1380\" y=\"" + std::to_string(y + dy) + "\"/></" + name + ">";
        };
        xml += "<route name=\"" + std::to_string(r) + "\" type=\"earth\">" + lane("main", 0) + lane("left", 8) +
               lane("right", -8) + "</route>";
    }
    xml += "</routes><towerplaces/><normal startscore=\"0\" healths=\"1000\" star1=\"1\" star2=\"2\" star3=\"3\"/>"
           "<waves defaultdelayonewave=\"10\"><wave name=\"walker\" healthrate=\"1\"><c delay=\"100000\"/></wave>"
           "</waves></level>";
    return xml;
}

}  // namespace benchsupport
