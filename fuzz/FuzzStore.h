#pragma once
// Shared setup of the fuzz targets that read values out of a save: a silent log, a save
// folder of this process in memory, the package's descriptions and a fixed device.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "storage/Scramble.h"
#include "storage/UserData.h"

inline std::string& fuzzSaveFolder() {
    static std::string folder;
    return folder;
}

inline void setUpFuzzStore(const char* name) {
    bw::setLogSink([](const std::string&) {});
    seedScramble(1);
    std::string base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path().string();
    fuzzSaveFolder() = base + "/bw-" + name + "-" + std::to_string(::getpid()) + "/";
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(fuzzSaveFolder(), ec);
    });
    auto& files = bw::FileUtils::instance();
    files.setWritablePath(fuzzSaveFolder());
    files.setSearchPaths({std::string(BW_FUZZ_PACKAGE) + "/"});
    __userdata::setPhoneID("fuzz-device");
    UserData::shared();
}

// A fresh, empty store for one input.
inline void resetFuzzStore() {
    std::error_code ec;
    std::filesystem::remove_all(fuzzSaveFolder(), ec);
    std::filesystem::create_directories(fuzzSaveFolder(), ec);
    __userdata::reset();
}

// The input cut at its first newline: [first, rest).
inline void splitInput(const uint8_t* data, size_t size, std::string& first, std::string& rest) {
    const std::string all(reinterpret_cast<const char*>(data), size);
    const size_t cut = all.find('\n');
    first = all.substr(0, cut);
    rest = cut == std::string::npos ? std::string() : all.substr(cut + 1);
}
