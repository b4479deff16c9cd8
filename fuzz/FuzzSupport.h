#pragma once
// Shared pieces of the fuzz targets that read their input as content files: a scratch
// package folder of the process's own (in memory when /dev/shm exists) searched before
// the shipped package, so that the input stands in for one file and everything else it
// names is found as in the game.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace fuzzing {

// "<base>/bw-fuzz-<tag>-<pid>/", removed when the process ends (kept on the heap, so
// that it outlives the static destructors that run before the removal).
inline const std::string& scratchFolder(const char* tag = "") {
    static const std::string& folder = *new std::string([tag] {
        std::error_code ec;
        const std::string base =
            std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : std::filesystem::temp_directory_path().string();
        std::string path = base + "/bw-fuzz-" + tag + "-" + std::to_string(::getpid()) + "/";
        std::filesystem::create_directories(path + "save", ec);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(scratchFolder(), ignored);
        });
        return path;
    }());
    return folder;
}

// The scratch folder first, then the shipped package; saves go to the scratch folder.
inline void useScratchPackage(const char* tag) {
    bw::setLogSink([](const std::string&) {});
    const std::string& folder = scratchFolder(tag);
    bw::FileUtils::instance().setSearchPaths({folder + "package/", BW_FUZZ_PACKAGE});
    bw::FileUtils::instance().setWritablePath(folder + "save/");
}

// Writes `size` bytes as the package file `name` ("ini/maps/map0.xml").
inline void writePackageFile(const std::string& name, const uint8_t* data, size_t size) {
    const std::filesystem::path path = scratchFolder() + "package/" + name;
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                   static_cast<std::streamsize>(size));
}

}  // namespace fuzzing
