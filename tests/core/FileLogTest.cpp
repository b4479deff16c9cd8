/*
 * Runs file logging, file lookup and URL opening against real files and a real child process. The
 * FileLogTest fixture points the shared FileUtils instance at a per-process temporary directory
 * and puts the old paths back afterwards. OpenUrlTest swaps the URL launcher for one that records
 * addresses in launched(), while the last test keeps the default launcher and puts a fake xdg-open
 * script first on PATH. Paths, launcher and PATH belong to the whole process, so a change left
 * behind would reach later tests.
 */
#include "core/FileLog.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace fs = std::filesystem;

namespace {

// A file that can't be opened reads as an empty string, so a missing file shows up as a failed
// comparison, not an exception.
std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// An ofstream does not create directories, so the parents are made first. The temporary stream
// closes at the end of its statement, so the text is on disk when this returns.
void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

class FileLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("bw_core_files_" + std::to_string(getpid()));
        fs::create_directories(dir);
        auto& files = bw::FileUtils::instance();
        savedPaths = files.searchPaths();
        savedWritable = files.getWritablePath();
        files.setSearchPaths({dir.string()});
        files.setWritablePath(dir.string() + "/");
    }
    void TearDown() override {
        auto& files = bw::FileUtils::instance();
        files.setSearchPaths(savedPaths);
        files.setWritablePath(savedWritable);
        fs::remove_all(dir);
    }
    fs::path dir;
    std::vector<std::string> savedPaths;
    std::string savedWritable;
};

// The second text has no newline and none is expected, so fileLog must write text as given and
// must append to what the first call left.
TEST_F(FileLogTest, FileLogAppendsToLogTxt) {
    fileLog("first\n");
    fileLog("second");
    EXPECT_EQ(readFile(dir / "log.txt"), "first\nsecond");
}

// The lookup maps ini/maps/map1.xml to dat/maps/map1.dat. The file dat/other.dat exists so that
// ini/other.txt would wrongly succeed if the extension were not checked.
TEST_F(FileLogTest, IniXmlCountsAsExistingWhenItsDatTwinExists) {
    writeFile(dir / "dat/maps/map1.dat", "x");
    writeFile(dir / "ini/plain.xml", "x");
    writeFile(dir / "dat/other.dat", "x");
    EXPECT_TRUE(isFileExist("ini/maps/map1.xml"));  // only the twin is there
    EXPECT_TRUE(isFileExist("ini/plain.xml"));      // no twin, the file itself
    EXPECT_FALSE(isFileExist("ini/missing.xml"));
    EXPECT_FALSE(isFileExist("ini/other.txt"));     // not an "ini/…xml" path: no redirection
    EXPECT_FALSE(isFileExist("other.xml"));
    EXPECT_TRUE(isFileExist("dat/other.dat"));
}

// A function-local static lets the captureless launcher lambda reach the list. It outlives each
// test, so it has to be cleared before use.
std::vector<std::string>& launched() {
    static std::vector<std::string> urls;
    return urls;
}

class OpenUrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        launched().clear();
        setUrlLauncher([](const std::string& url) { launched().push_back(url); });
    }
    void TearDown() override { setUrlLauncher(nullptr); }
};

TEST_F(OpenUrlTest, OnlyWebAddressesAreHandedOn) {
    struct Case {
        const char* url;
        bool opened;
    };
    const Case cases[] = {{"http://example.test/a", true},     {"https://example.test/a b;rm -rf x", true},
                          {"file:///etc/passwd", false},       {"ftp://example.test", false},
                          {"HTTP://example.test", false},      {" http://example.test", false},
                          {"--help http://example.test", false}, {"", false}};
    for (const Case& c : cases) {
        launched().clear();
        // Created inside the loop so that the count covers one address only. The "openUrl [...]"
        // line is expected once even when the address is refused.
        bw::LogCapture logs;
        openUrl(c.url);
        EXPECT_EQ(logs.count(std::string("openUrl [") + c.url + "]"), 1u) << c.url;
        EXPECT_EQ(launched().size(), c.opened ? 1u : 0u) << c.url;
        if (c.opened) {
            EXPECT_EQ(launched()[0], c.url);
        } else {
            EXPECT_TRUE(logs.contains("not opened"));
        }
    }
}

// The default launcher runs "xdg-open" from PATH with the address as its one argument.
TEST(OpenUrlLauncher, PassesTheAddressAsOneArgumentWithoutAShell) {
    fs::path dir = fs::temp_directory_path() / ("bw_core_opener_" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::path out = dir / "args.txt";
    // The script writes its argument count and first argument to a .tmp file and then renames it,
    // so the polling loop below can't see a half-written args.txt.
    writeFile(dir / "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" + out.string() + ".tmp\"\nmv \"" +
                                    out.string() + ".tmp\" \"" + out.string() + "\"\n");
    fs::permissions(dir / "xdg-open", fs::perms::owner_all);
    // The value is copied into a string before setenv, which may invalidate the pointer getenv
    // returned.
    const char* oldPath = std::getenv("PATH");
    std::string savedPath = oldPath ? oldPath : "";
    // The temporary directory goes first so the fake is found before an installed xdg-open; the
    // rest of PATH stays so the script can still find mv.
    setenv("PATH", (dir.string() + ":" + savedPath).c_str(), 1);

    // A shell would split this at the space and semicolon, run touch and expand $(id). Receiving
    // it whole, with a count of 1 and no "pwned" file, shows that no shell parsed it.
    const std::string url = "https://example.test/a b;touch " + (dir / "pwned").string() + "&x=$(id)";
    setUrlLauncher(nullptr);
    openUrl(url);

    // The script may still be running when openUrl returns, so this polls for up to 500 * 10 ms,
    // about 5 seconds.
    for (int i = 0; i < 500 && !fs::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // PATH is restored before the ASSERT, which leaves the test at once on failure.
    setenv("PATH", savedPath.c_str(), 1);
    ASSERT_TRUE(fs::exists(out));
    EXPECT_EQ(readFile(out), "1\n" + url + "\n");
    EXPECT_FALSE(fs::exists(dir / "pwned"));
    fs::remove_all(dir);
}

}  // namespace
