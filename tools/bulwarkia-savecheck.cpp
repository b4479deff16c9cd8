// Fault-injection tool for the save files:
//   bulwarkia-savecheck flips --save-dir DIR [--all-values] [--work DIR]
//       every single-byte change of DIR/savedata.dat (each byte xor 0xff, or with
//       --all-values each of the 255 other values), opened and saved as the game would
//       next to the untouched DIR/savedata2.dat; prints how many were accepted with
//       changed content and in how many the backup still held good progress afterwards.
//   bulwarkia-savecheck hammer --save-dir DIR
//       saves a rising counter again and again, printing each value once its save has
//       completed (for scripts/killsave, which kills it at random moments).
//   bulwarkia-savecheck progress --save-dir DIR
//       opens the store as the game does and prints the counter and the copy it came from.
// Exit status: 0 done (flips: also every goal met), 1 a goal missed, 2 bad usage or input.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "storage/SaveFiles.h"
#include "storage/UserData.h"

namespace {

namespace fs = std::filesystem;

const char* const kCounterKey = "savecheck_counter";

int usage() {
    std::cerr << "usage:\n"
                 "  bulwarkia-savecheck flips --save-dir DIR [--all-values] [--work DIR]\n"
                 "  bulwarkia-savecheck hammer --save-dir DIR\n"
                 "  bulwarkia-savecheck progress --save-dir DIR\n";
    return 2;
}

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The progress a document holds: its text without the integrity check.
std::string contentOf(const pugi::xml_document& source) {
    pugi::xml_document doc;
    doc.reset(source);
    doc.document_element().remove_attribute("check");
    return serializeDocument(doc);
}

bool readContent(const std::string& path, std::string& content) {
    pugi::xml_document doc;
    if (readSaveFile(path, true, __userdata::phoneID(), doc) != SaveFileState::Good) return false;
    content = contentOf(doc);
    return true;
}

// Points the store at `folder` and opens it, as a new process would.
void openStoreIn(const std::string& folder) {
    bw::FileUtils::instance().setWritablePath(folder);
    __userdata::reset();
    __userdata::open();
}

int flips(const std::string& saveDir, bool allValues, std::string work) {
    const SavePaths source = SavePaths::inFolder(saveDir);
    std::string primaryContent, backupContent;
    if (!readContent(source.primary, primaryContent) || !readContent(source.backup, backupContent)) {
        std::cerr << "savecheck: [" << saveDir << "] needs a good savedata.dat and savedata2.dat\n";
        return 2;
    }
    const std::string primary = readBytes(source.primary), backup = readBytes(source.backup);
    if (work.empty()) work = (fs::exists("/dev/shm") ? std::string("/dev/shm") : fs::temp_directory_path().string());
    work += "/bw-savecheck-" + std::to_string(::getpid()) + "/";

    // The store is built once (its constructor counts a session); the sweep only reopens it.
    size_t logLines = 0;
    bw::setLogSink([&](const std::string&) { ++logLines; });
    openStoreIn(work + "warmup/");
    UserData::shared();

    long cases = 0, acceptedSame = 0, acceptedChanged = 0, fellBack = 0, lostOnOpen = 0, backupKept = 0;
    for (size_t at = 0; at < primary.size(); ++at) {
        for (int value = 0; value < 256; ++value) {
            const auto original = static_cast<unsigned char>(primary[at]);
            if (allValues ? value == original : value != (original ^ 0xff)) continue;
            std::error_code ec;
            fs::remove_all(work + "case", ec);
            fs::create_directories(work + "case", ec);
            const SavePaths paths = SavePaths::inFolder(work + "case/");
            std::string damaged = primary;
            damaged[at] = static_cast<char>(value);
            writeBytes(paths.primary, damaged);
            writeBytes(paths.backup, backup);
            ++cases;

            openStoreIn(work + "case/");
            const std::string opened = contentOf(*__userdata::Doc());
            const SaveSource from = __userdata::openedFrom();
            if (from == SaveSource::Primary && opened == primaryContent) {
                ++acceptedSame;
            } else if (from == SaveSource::Primary) {
                ++acceptedChanged;
                std::cerr << "savecheck: byte " << at << " = " << value << " accepted with changed content\n";
            } else if (from == SaveSource::Backup && opened == backupContent) {
                ++fellBack;
            } else {
                ++lostOnOpen;
                std::cerr << "savecheck: byte " << at << " = " << value << " opened without the good progress\n";
            }
            // The game plays on and saves: the backup must still hold good progress.
            UserData::shared().save();
            std::string after;
            if (readContent(paths.backup, after) && (after == backupContent || after == primaryContent)) {
                ++backupKept;
            } else {
                std::cerr << "savecheck: byte " << at << " = " << value << " left the backup without good progress\n";
            }
        }
    }
    std::error_code ec;
    fs::remove_all(work, ec);
    bw::setLogSink(nullptr);
    std::printf("save %zu bytes, %ld single-byte changes (%s)\n", primary.size(), cases,
                allValues ? "every other value" : "xor 0xff");
    std::printf("accepted with changed content: %ld\n", acceptedChanged);
    std::printf("accepted unchanged: %ld, refused and opened from the backup: %ld, opened without progress: %ld\n",
                acceptedSame, fellBack, lostOnOpen);
    std::printf("backup still holding good progress after the next save: %ld of %ld\n", backupKept, cases);
    std::printf("log lines: %zu\n", logLines);
    return acceptedChanged == 0 && lostOnOpen == 0 && backupKept == cases ? 0 : 1;
}

int hammer(const std::string& saveDir) {
    openStoreIn(saveDir);
    UserData& store = UserData::shared();
    for (long n = store.get<long>(kCounterKey, 0) + 1;; ++n) {
        store.write(kCounterKey, n);
        if (!store.save()) {
            std::cerr << "savecheck: save of [" << n << "] failed\n";
            return 1;
        }
        std::printf("%ld\n", n);
        std::fflush(stdout);
    }
}

int progress(const std::string& saveDir) {
    openStoreIn(saveDir);
    const char* names[] = {"primary", "plain", "backup", "empty"};
    std::printf("%ld %s\n", UserData::shared().get<long>(kCounterKey, 0),
                names[static_cast<int>(__userdata::openedFrom())]);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    bw::setLogSink([](const std::string& line) { std::cerr << line << "\n"; });
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return usage();
    std::string saveDir, work;
    bool allValues = false;
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--all-values") {
            allValues = true;
        } else if ((args[i] == "--save-dir" || args[i] == "--work") && i + 1 < args.size()) {
            (args[i] == "--work" ? work : saveDir) = args[i + 1];
            ++i;
        } else {
            std::cerr << "savecheck: unknown or incomplete option [" << args[i] << "]\n";
            return usage();
        }
    }
    if (saveDir.empty()) return usage();
    if (saveDir.back() != '/') saveDir += '/';
    if (args[0] == "flips") return flips(saveDir, allValues, work);
    if (args[0] == "hammer") return hammer(saveDir);
    if (args[0] == "progress") return progress(saveDir);
    std::cerr << "savecheck: unknown command [" << args[0] << "]\n";
    return usage();
}
