// Opening the user data from arbitrary save files. The input is split into a primary, a
// backup and a plain fallback file; whatever they hold, the open must not crash, a good
// backup must never be overwritten by something worse, and the next save must produce a
// primary that opens cleanly.
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "storage/SaveFiles.h"
#include "storage/Scramble.h"
#include "storage/UserData.h"

namespace {

std::string folder;

void writeFile(const std::string& name, const uint8_t* data, size_t size) {
    std::ofstream(folder + name, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<long>(size));
}

std::string readFile(const std::string& name) {
    std::ifstream in(folder + name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    bw::setLogSink([](const std::string&) {});
    seedScramble(1);
    std::string base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path().string();
    folder = base + "/bw-fuzz-userdata-" + std::to_string(::getpid()) + "/";
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    });
    bw::FileUtils::instance().setWritablePath(folder);
    __userdata::setPhoneID("fuzz-device");
    UserData::shared();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder, ec);

    // Byte 0 chooses which files exist; bytes 1-2 give where the input is cut between
    // the primary and the backup; the rest is the files' bytes.
    const uint8_t layout = size > 0 ? data[0] : 0;
    const size_t cut = size > 2 ? (static_cast<size_t>(data[1]) | static_cast<size_t>(data[2]) << 8) : 0;
    const uint8_t* rest = size > 3 ? data + 3 : data + size;
    const size_t restSize = size > 3 ? size - 3 : 0;
    const size_t primarySize = cut < restSize ? cut : restSize;
    if (layout & 1) writeFile("savedata.dat", rest, primarySize);
    if (layout & 2) writeFile("savedata2.dat", rest + primarySize, restSize - primarySize);
    if (layout & 4) writeFile("savedata.xml", rest + primarySize, restSize - primarySize);

    const SavePaths paths = SavePaths::inFolder(folder);
    pugi::xml_document probe;
    const bool backupWasGood = readSaveFile(paths.backup, true, "fuzz-device", probe) == SaveFileState::Good;
    const bool primaryWasGood = readSaveFile(paths.primary, true, "fuzz-device", probe) == SaveFileState::Good;
    const std::string backupBefore = backupWasGood ? readFile("savedata2.dat") : "";

    __userdata::reset();
    UserData& ud = UserData::shared();
    const std::string marker = ud.get_str("marker");
    if (backupWasGood && !primaryWasGood && readFile("savedata2.dat") != backupBefore) __builtin_trap();

    ud.write("marker", marker + "x");
    ud.level_setScoresByIndex(1, 0, 10);
    ud.bonusitem_sub("bomb", 1);
    ud.setProfile("p1");
    ud.write("gold", 3);
    ud.setProfile("");
    if (!ud.save()) __builtin_trap();

    __userdata::reset();
    if (__userdata::openedFrom() != SaveSource::Primary) __builtin_trap();
    if (UserData::shared().get_str("marker") != marker + "x") __builtin_trap();
    __userdata::reset();
    return 0;
}
