#pragma once
// A fresh folder per test, used as the writable folder and removed afterwards.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/FileUtils.h"

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "bw-storage-XXXXXX").string();
        char* made = mkdtemp(pattern.data());
        _path = made ? std::string(made) + "/" : std::string();
    }
    ~TempDir() {
        std::error_code ec;
        if (!_path.empty()) std::filesystem::remove_all(_path, ec);
    }
    const std::string& path() const { return _path; }
    std::string file(const std::string& name) const { return _path + name; }

    // Written behind the file lookup's back, so it is told: it keeps its answers, misses too.
    void write(const std::string& name, const std::string& bytes) const {
        std::filesystem::create_directories(std::filesystem::path(file(name)).parent_path());
        std::ofstream(file(name), std::ios::binary) << bytes;
        bw::FileUtils::instance().noteFilesChanged();
    }
    std::string read(const std::string& name) const {
        std::ifstream in(file(name), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(file(name)); }

private:
    std::string _path;
};
