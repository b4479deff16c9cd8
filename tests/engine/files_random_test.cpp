#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Random.h"

using namespace bw;
namespace fs = std::filesystem;

namespace {

fs::path tempDir(const std::string& name) {
    fs::path p = fs::temp_directory_path() / ("bw_files_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

TEST(FileUtils, SearchPathsInOrder) {
    auto dir = tempDir("search");
    fs::create_directories(dir / "a");
    fs::create_directories(dir / "b");
    std::ofstream(dir / "b" / "x.txt") << "from b";
    std::ofstream(dir / "a" / "y.txt") << "from a";
    std::ofstream(dir / "b" / "y.txt") << "from b";
    auto& f = FileUtils::instance();
    auto saved = f.searchPaths();
    f.setSearchPaths({(dir / "a").string(), (dir / "b").string()});
    EXPECT_EQ(f.getStringFromFile("x.txt"), "from b");
    EXPECT_EQ(f.getStringFromFile("y.txt"), "from a");
    EXPECT_FALSE(f.isFileExist("z.txt"));
    EXPECT_TRUE(f.getDataFromFile("z.txt").empty());
    f.setSearchPaths(saved);
    fs::remove_all(dir);
}

// Content names stay inside the search paths: a ".." component is refused with one line
// naming it, even when the file is there; names that merely contain dots, and full paths
// the lookups themselves give back, still resolve.
TEST(FileUtils, ContentNamesStayInsideTheSearchPaths) {
    auto dir = tempDir("contained");
    fs::create_directories(dir / "package" / "images");
    fs::create_directories(dir / "save");
    std::ofstream(dir / "outside.txt") << "secret";
    std::ofstream(dir / "package" / "images" / "a..b.png") << "dots";
    std::ofstream(dir / "package" / "in.txt") << "inside";
    std::ofstream(dir / "save" / "savedata.dat") << "save";
    auto& f = FileUtils::instance();
    const auto saved = f.searchPaths();
    const std::string writable = f.getWritablePath();
    const std::string package = (dir / "package").string() + "/";
    f.setSearchPaths({package});
    f.setWritablePath((dir / "save").string());

    const std::string refused[] = {
        "../outside.txt", "images/../../outside.txt", "images/..", "..", package + "../outside.txt",
    };
    for (const std::string& name : refused) {
        LogCapture log;
        EXPECT_EQ(f.fullPathForFilename(name), "") << name;
        EXPECT_TRUE(f.getDataFromFile(name).empty()) << name;
        EXPECT_FALSE(f.isFileExist(name)) << name;
        EXPECT_EQ(f.fileSize(name), -1) << name;
        EXPECT_EQ(log.count("[" + name + "]"), 4u) << name;  // one line per lookup
    }
    const std::pair<std::string, std::string> resolved[] = {
        {"images/a..b.png", "dots"},
        {"in.txt", "inside"},
        {package + "in.txt", "inside"},
        {f.getWritablePath() + "savedata.dat", "save"},
    };
    for (const auto& [name, text] : resolved) {
        LogCapture log;
        EXPECT_EQ(f.getStringFromFile(name), text) << name;
        EXPECT_TRUE(log.lines().empty()) << name;
    }

    // A file named on purpose by its full path is read as it is.
    std::vector<uint8_t> bytes;
    EXPECT_EQ(f.readFile((dir / "outside.txt").string(), bytes, 100), 0);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "secret");
    EXPECT_EQ(f.readFile((dir / "outside.txt").string(), bytes, 3), EFBIG);
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(f.readFile(dir.string(), bytes, 100), EISDIR);
    EXPECT_EQ(f.readFile((dir / "missing").string(), bytes, 100), ENOENT);

    // The game turns on the rule for absolute names: only the search paths, the save
    // folder and trusted folders may be named so.
    f.containAbsoluteNames(true);
    {
        LogCapture log;
        EXPECT_EQ(f.getStringFromFile((dir / "outside.txt").string()), "");
        EXPECT_EQ(log.count("[" + (dir / "outside.txt").string() + "]"), 1u);
        EXPECT_EQ(f.getStringFromFile(package + "in.txt"), "inside");
        EXPECT_EQ(f.getStringFromFile(f.getWritablePath() + "savedata.dat"), "save");
        f.addTrustedFolder(dir.string());
        EXPECT_EQ(f.getStringFromFile((dir / "outside.txt").string()), "secret");
        EXPECT_EQ(log.lines().size(), 1u);
    }
    f.containAbsoluteNames(false);

    f.setSearchPaths(saved);
    f.setWritablePath(writable);
    fs::remove_all(dir);
}

// A name once looked up, found or not, is not looked for on disk again until the search
// paths change, this class writes a file or somebody says the files changed.
TEST(FileUtils, AnswersAreKeptUntilThePathsOrTheFilesChange) {
    auto dir = tempDir("resolved");
    fs::create_directories(dir / "a");
    fs::create_directories(dir / "b");
    std::ofstream(dir / "b" / "x.txt") << "from b";
    auto& f = FileUtils::instance();
    auto saved = f.searchPaths();
    f.setSearchPaths({(dir / "a").string(), (dir / "b").string()});
    EXPECT_EQ(f.fullPathForFilename("x.txt"), (dir / "b" / "x.txt").string());
    EXPECT_EQ(f.fullPathForFilename("z.txt"), "");
    const unsigned before = f.generation();
    std::ofstream(dir / "a" / "x.txt") << "from a";
    std::ofstream(dir / "a" / "z.txt") << "late";
    EXPECT_EQ(f.fullPathForFilename("x.txt"), (dir / "b" / "x.txt").string());  // remembered
    EXPECT_EQ(f.getStringFromFile("z.txt"), "");                               // so is the miss
    EXPECT_EQ(f.generation(), before);
    EXPECT_TRUE(f.writeFile((dir / "b" / "w.txt").string(), "w"));
    EXPECT_NE(f.generation(), before);
    EXPECT_EQ(f.getStringFromFile("x.txt"), "from a");
    EXPECT_EQ(f.getStringFromFile("z.txt"), "late");
    fs::remove(dir / "a" / "x.txt");
    f.setSearchPaths({(dir / "a").string(), (dir / "b").string()});
    EXPECT_EQ(f.getStringFromFile("x.txt"), "from b");
    // Files written behind its back are seen once it is told.
    EXPECT_EQ(f.fullPathForFilename("y.txt"), "");
    std::ofstream(dir / "b" / "y.txt") << "y";
    EXPECT_EQ(f.fullPathForFilename("y.txt"), "");
    f.noteFilesChanged();
    EXPECT_EQ(f.fullPathForFilename("y.txt"), (dir / "b" / "y.txt").string());
    // Every way this class changes files drops the kept answers.
    struct Change {
        const char* what;
        std::function<void()> run;
    };
    const std::string late = (dir / "a" / "late.txt").string();
    const std::string other = (dir / "a" / "other.txt").string();
    const Change changes[] = {
        {"atomicReplace", [&] { EXPECT_TRUE(f.atomicReplace(late, std::string("1"))); }},
        {"renameFile", [&] { EXPECT_TRUE(f.renameFile(late, other)); }},
        {"removeFile", [&] { EXPECT_TRUE(f.removeFile(other)); }},
        {"addSearchPath", [&] { f.addSearchPath((dir / "c").string()); }},
    };
    for (const Change& change : changes) {
        const std::string known = f.fullPathForFilename("late.txt");
        const unsigned seen = f.generation();
        change.run();
        EXPECT_NE(f.generation(), seen) << change.what;
        EXPECT_EQ(f.fullPathForFilename("late.txt"), fs::exists(late) ? late : "") << change.what << " " << known;
    }
    f.setSearchPaths(saved);
    fs::remove_all(dir);
}

// A whole file comes back as it is on disk, however long, and an empty one as nothing.
TEST(FileUtils, WholeFilesAreReadWhole) {
    auto dir = tempDir("whole");
    auto& f = FileUtils::instance();
    auto saved = f.searchPaths();
    f.setSearchPaths({dir.string()});
    std::string big;
    for (int i = 0; big.size() < 70000; ++i) big += std::to_string(i) + ",";
    std::ofstream(dir / "big.txt", std::ios::binary) << big;
    std::ofstream(dir / "empty.txt");
    f.noteFilesChanged();
    EXPECT_EQ(f.getStringFromFile("big.txt"), big);
    EXPECT_TRUE(f.getDataFromFile("empty.txt").empty());
    EXPECT_TRUE(f.isFileExist("empty.txt"));
    f.setSearchPaths(saved);
    fs::remove_all(dir);
}

// A scratch folder's files are replaced whole like any other, just not flushed; forgetting
// another folder leaves the scratch one set.
TEST(FileUtils, ReplacingInAScratchFolderStillLandsTheWholeFile) {
    auto dir = tempDir("scratch");
    auto& f = FileUtils::instance();
    f.setScratchFolder(dir.string());
    f.forgetScratchFolder((dir / "other").string());
    const std::string target = (dir / "save.txt").string();
    EXPECT_TRUE(f.atomicReplace(target, std::string("old")));
    EXPECT_TRUE(f.atomicReplace(target, std::string("new")));
    f.forgetScratchFolder(dir.string());
    std::ifstream in(target);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "new");
    EXPECT_FALSE(fs::exists(target + ".tmp"));
    fs::remove_all(dir);
}

bool failBeforeRename(const std::string&) { return false; }

TEST(FileUtils, AtomicReplaceKeepsOldFileWhenInterrupted) {
    auto dir = tempDir("atomic");
    std::string target = (dir / "save.dat").string();
    auto& f = FileUtils::instance();
    ASSERT_TRUE(f.atomicReplace(target, std::string("first")));
    f.setReplaceHook(&failBeforeRename);
    EXPECT_FALSE(f.atomicReplace(target, std::string("second")));
    f.setReplaceHook(nullptr);
    std::ifstream in(target);
    std::string content((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(content, "first");
    EXPECT_FALSE(f.atomicReplace((dir / "missing" / "x.dat").string(), std::string("x")));
    fs::remove_all(dir);
}

int failWithEio(const std::string&) { return EIO; }

// The save store tells a missing file from one it cannot read and from one too large.
TEST(FileUtils, ReadFileTellsWhyItFailed) {
    auto dir = tempDir("read");
    std::ofstream(dir / "ten.bin") << "0123456789";
    fs::create_directories(dir / "folder");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    auto& f = FileUtils::instance();
    const struct {
        const char* name;
        size_t limit;
        int error;
        size_t size;
    } cases[] = {
        {"ten.bin", 10, 0, 10},
        {"ten.bin", 9, EFBIG, 0},
        {"missing.bin", 100, ENOENT, 0},
        {"folder", 100, EISDIR, 0},  // not a regular file
        {"fifo", 100, EISDIR, 0},    // nor this, which must not block the read
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " limit " + std::to_string(c.limit));
        std::vector<uint8_t> out{1, 2, 3};
        EXPECT_EQ(f.readFile((dir / c.name).string(), out, c.limit), c.error);
        EXPECT_EQ(out.size(), c.size);
    }
    f.setReadHook(&failWithEio);
    std::vector<uint8_t> out;
    EXPECT_EQ(f.readFile((dir / "ten.bin").string(), out, 100), EIO);
    EXPECT_TRUE(out.empty());
    f.setReadHook(nullptr);
    fs::remove_all(dir);
}

// A link planted at the temporary name must not redirect the write to its target.
TEST(FileUtils, AtomicReplaceNeverFollowsALinkAtTheTemporaryName) {
    auto dir = tempDir("link");
    const fs::path victim = dir / "victim.txt";
    std::ofstream(victim) << "untouched";
    fs::create_symlink(victim, dir / "save.dat.tmp");
    auto& f = FileUtils::instance();
    ASSERT_TRUE(f.atomicReplace((dir / "save.dat").string(), std::string("new save")));
    std::ifstream v(victim), s(dir / "save.dat");
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(v)), {}), "untouched");
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(s)), {}), "new save");
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(dir / "save.dat")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "save.dat.tmp")));
    fs::remove_all(dir);
}

TEST(Log, CaptureCollectsFormattedLines) {
    LogCapture cap;
    logf("cannot load xmlfile by path [%s]", "ini/x.xml");
    ASSERT_EQ(cap.lines().size(), 1u);
    EXPECT_EQ(cap.lines()[0], "cannot load xmlfile by path [ini/x.xml]");
}

// A sink that logs while it is told a line does not spoil that line, and a long line
// after a short one comes whole.
TEST(Log, LinesLoggedFromASinkStayWhole) {
    std::vector<std::string> lines;
    bool nested = false;
    LogSink previous = setLogSink([&](const std::string& line) {
        if (!nested) {
            nested = true;
            logf("inner line %d", 2);
        }
        lines.push_back(line);
    });
    logf("outer line %d", 1);
    logf("a much longer line than the ones before it: [%s]", "ini/units/towers/cannon1.xml");
    setLogSink(std::move(previous));
    EXPECT_EQ(lines, (std::vector<std::string>{"inner line 2", "outer line 1",
                                               "a much longer line than the ones before it: [ini/units/towers/cannon1.xml]"}));
}

TEST(Random, SeededSequencesRepeatAndStayInRange) {
    Rand48 a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 1000; ++i) {
        double x = a.next01();
        EXPECT_EQ(x, b.next01());
        EXPECT_GE(x, 0.0);
        EXPECT_LT(x, 1.0);
        if (x != c.next01()) differs = true;
    }
    EXPECT_TRUE(differs);
    // The drand48 recurrence: seed 0 gives this well-known first 31-bit value.
    Rand48 z(0);
    EXPECT_EQ(z.next31(), 366850414);
}

}  // namespace
