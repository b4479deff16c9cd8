// The real game in a real window on a virtual display: 20 seconds of level 0 played by
// the battle autopilot through taps at twice the speed. The frame must show the battle
// (not a blank window), frames must have been presented and the battle must have gone
// on. The rate of frames is printed, not asserted: a loaded machine may draw slowly.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "../storage/TempDir.h"

#if defined(BW_GAME_BINARY) && defined(BW_ARTEFACTS_DIR)

namespace {

bool haveProgram(const std::string& name) { return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0; }

// Distinct colours in the picture, counted up to `enough`.
size_t colours(SDL_Surface* picture, size_t enough) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!rgba) return 0;
    std::set<Uint32> seen;
    for (int y = 0; y < rgba->h && seen.size() < enough; y += 3) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch);
        for (int x = 0; x < rgba->w && seen.size() < enough; x += 3) seen.insert(row[x]);
    }
    SDL_FreeSurface(rgba);
    return seen.size();
}

TEST(WindowPlay, TheAutopilotPlaysLevelZeroInTheWindowAtTwiceTheSpeed) {
    if (!haveProgram("xvfb-run")) GTEST_SKIP() << "no xvfb-run here";
    TempDir save;
    const std::filesystem::path artefacts(BW_ARTEFACTS_DIR);
    std::filesystem::create_directories(artefacts);
    const std::string shot = (artefacts / "window-level0-autopilot.bmp").string();
    const std::string log = save.path() + "/window.log";
    std::filesystem::remove(shot);
    // A save folder of the test's own; the display libraries' own leaks are not the game's.
    const std::string command = "BULWARKIA_SAVE_DIR='" + save.path() + "' ASAN_OPTIONS=detect_leaks=0 " +
                                "xvfb-run -a -s '-screen 0 1366x768x24' '" BW_GAME_BINARY "' --ui-autopilot --level 0 --fast " +
                                "--seconds 20 --stats --screenshot '" + shot + "' 2>'" + log + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    const std::string out = text.str();
    // The two lines --stats prints (read without std::regex, whose headers warn here).
    long frames = 0, towers = 0, taps = 0, lives = 0;
    double seconds = 0, rate = 0, battleTime = 0;
    char renderer[64] = {};
    const size_t windowAt = out.find("window: ");
    const size_t framesAt = out.find(" frames presented", windowAt);
    const size_t battleAt = out.find("battle: level 0, ");
    ASSERT_NE(framesAt, std::string::npos) << out;
    ASSERT_NE(battleAt, std::string::npos) << out;
    const size_t lineStart = out.rfind("window: ", framesAt);
    ASSERT_EQ(std::sscanf(out.c_str() + lineStart, "window: %ld frames presented in %lf s (%lf per second) by the %63s renderer",
                          &frames, &seconds, &rate, renderer),
              4)
        << out;
    ASSERT_EQ(std::sscanf(out.c_str() + battleAt, "battle: level 0, %lf s of battle time, %ld tower(s), %ld tap(s), lives %ld",
                          &battleTime, &towers, &taps, &lives),
              4)
        << out;
    std::printf("%ld frames in %.2f s: %.1f per second on the %s renderer; battle time %.1f s, %ld towers, %ld taps\n", frames,
                seconds, rate, renderer, battleTime, towers, taps);
    EXPECT_GT(frames, 0) << "frames were presented";
    // Only that the battle went on: a loaded machine draws slowly and the window caps a
    // frame at 0.1 s, so the battle time reached is reported, not held to 2x the 20 s.
    EXPECT_GT(battleTime, 5.0) << "the battle went on";
    EXPECT_GE(towers, 1) << "the autopilot built through the menus";

    SDL_Surface* picture = SDL_LoadBMP(shot.c_str());
    ASSERT_TRUE(picture) << shot;
    EXPECT_GT(colours(picture, 200), 100u) << "the frame shows the battle, not a blank window";
    SDL_FreeSurface(picture);
}

// Without a display the interface autopilot plays the whole campaign through the screens
// headless, prints the simulator's table of it, and leaves no save folder behind.
TEST(HeadlessCampaign, TheInterfaceAutopilotPlaysEveryLevelAndCleansUp) {
    TempDir scratch;
    const std::string out = scratch.path() + "/out.txt";
    const std::string command = "env -u BULWARKIA_SAVE_DIR TMPDIR='" + scratch.path() + "' ASAN_OPTIONS=detect_leaks=0 '" +
                                BW_GAME_BINARY + "' --headless --ui-autopilot >'" + out + "' 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    const std::string table = text.str();
    int runs = 0, won = 0;
    const size_t total = table.find(" runs, ");
    ASSERT_NE(total, std::string::npos) << table;
    const size_t lineStart = table.rfind('\n', total) + 1;
    ASSERT_EQ(std::sscanf(table.c_str() + lineStart, "%d runs, %d won", &runs, &won), 2) << table;
    EXPECT_GT(runs, 0) << table;
    EXPECT_EQ(won, runs) << table;
    EXPECT_EQ(table.find("problem:"), std::string::npos) << table;
    EXPECT_NE(table.find("daily award taken: yes"), std::string::npos) << table;
    for (const auto& entry : std::filesystem::directory_iterator(scratch.path()))
        EXPECT_EQ(entry.path().filename().string().rfind("bulwarkia-pilot-", 0), std::string::npos)
            << "the scratch save folder is removed: " << entry.path();
}

}  // namespace

#endif
