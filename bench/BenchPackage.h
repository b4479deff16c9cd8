#pragma once
// What the benchmarks share to set up their battles: scratch folders and the shipped
// package with a save of its own.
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

}  // namespace benchsupport
