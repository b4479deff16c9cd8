// The whole campaign through the simulator: every level in both modes with its script or
// the autopilot, as a table or a JSON array, and the targeting index playing every level
// exactly as the walk over every unit does.
#include <filesystem>
#include <sstream>

#include "SimTestSupport.h"
#include "battle/sim/SimAll.h"

namespace {

// Runs the simulator over the whole campaign with --all, and checks on small folders in _work how
// scripts are found and levels counted. Runs come out level by level, normal before hard, so n
// levels give 2n runs and run i is level i / 2, hard when i is odd. Expected counts come from
// campaignLevelCount() rather than fixed numbers, so the tests follow the campaign as it grows.
class SimAllTest : public SimTest {};

TEST_F(SimAllTest, EachRunFindsItsOwnScriptOrNone) {
    // Level 0 gets both a plain and a normal script to show which one wins, and no hard one to
    // show that hard mode does not fall back to the plain file. Level 3 gets nothing.
    for (const char* name : {"level0_normal.txt", "level0.txt", "level1.txt", "level1_hard.txt", "level2_hard.txt"})
        _work.write(std::string("scripts/") + name, "0 wave\n");
    struct Case {
        int level;
        GameMode mode;
        const char* expected;  // empty: the autopilot plays
    };
    const Case cases[] = {
        {0, GameMode::normal, "level0_normal.txt"},  // the mode's own script comes first
        {0, GameMode::hard, ""},                     // a plain script is for normal mode only
        {1, GameMode::normal, "level1.txt"},
        {1, GameMode::hard, "level1_hard.txt"},
        {2, GameMode::normal, ""},
        {2, GameMode::hard, "level2_hard.txt"},
        {3, GameMode::normal, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " " + gameModeToStr(c.mode));
        const std::string path = campaignScriptPath(_work.path(), c.level, c.mode);
        // With no script expected the path must be entirely empty, not the bare scripts folder.
        const std::string expected = *c.expected ? (std::filesystem::path(_work.path()) / "scripts" / c.expected).string() : "";
        EXPECT_EQ(path, expected);
    }
}

TEST_F(SimAllTest, TheLevelsEndAtTheFirstMissingMap) {
    _work.write("ini/maps/map0.xml", "<level/>");
    _work.write("ini/maps/map1.xml", "<level/>");
    // Map 2 is left out on purpose: counting stops at the gap, so the answer is 2 although three
    // maps exist.
    _work.write("ini/maps/map3.xml", "<level/>");
    EXPECT_EQ(campaignLevelCount(_work.path()), 2);
    // A folder that was never created counts as no levels.
    EXPECT_EQ(campaignLevelCount(_work.path() + "nothing"), 0);
}

TEST_F(SimAllTest, TheIndexAndTheWalkAgreeOnEveryCampaignLevel) {
    const std::string indexed = json({"--all", "--trace-hash"});
    // The same campaign again, with targets found by walking over the units instead of through the
    // index.
    const std::string walked = json({"--all", "--trace-hash", "--brute-force"});
    const std::vector<std::string> a = objects(indexed), b = objects(walked);
    const int levels = campaignLevelCount(assets());
    // Without this an empty campaign would pass, as the loop below would have nothing to compare.
    ASSERT_GE(levels, 2);
    ASSERT_EQ(a.size(), static_cast<size_t>(2 * levels)) << indexed;
    ASSERT_EQ(b.size(), a.size());
    for (size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(i);
        // Level by level, normal mode first.
        EXPECT_EQ(field(a[i], "level"), std::to_string(i / 2));
        EXPECT_EQ(field(a[i], "mode"), i % 2 ? "\"hard\"" : "\"normal\"");
        // Who should play is worked out from the scripts in the package. For i = 3 that is level 1
        // in hard mode: with a script the player is "script", otherwise "autopilot".
        const bool scripted = !campaignScriptPath(assets(), static_cast<int>(i / 2), i % 2 ? GameMode::hard : GameMode::normal).empty();
        EXPECT_EQ(field(a[i], "player"), scripted ? "\"script\"" : "\"autopilot\"");
        // A run cut off by the clock would compare only part of a battle.
        EXPECT_NE(field(a[i], "result"), "\"timeout\"");
        // Compared as well as the outcome, because two different battles can still end with the
        // same result and lives.
        EXPECT_EQ(field(b[i], "trace_hash"), field(a[i], "trace_hash"));
        EXPECT_EQ(field(b[i], "result"), field(a[i], "result"));
        EXPECT_EQ(field(b[i], "lives"), field(a[i], "lives"));
    }
}

TEST_F(SimAllTest, TheTableHasALinePerRunAndATotal) {
    std::string out, err;
    // A short limit keeps the campaign quick, and the status of 0 shows that running out of time
    // does not count as a failure.
    ASSERT_EQ(sim({"--package", assets(), "--all", "--max-time", "3"}, out, err), 0) << err;
    std::istringstream lines(out);
    std::vector<std::string> rows;
    for (std::string line; std::getline(lines, line);) rows.push_back(line);
    const size_t levels = static_cast<size_t>(campaignLevelCount(assets()));
    // One heading, one line per run and one total: two levels would give 4 + 2 = 6 rows.
    ASSERT_EQ(rows.size(), 2 * levels + 2) << out;
    for (const char* column : {"level", "mode", "result", "stars", "lives", "gold", "sim time"})
        EXPECT_NE(rows.front().find(column), std::string::npos) << column;
    // rfind with position 0 can match only at the start, so this asks whether the row begins with
    // the text.
    EXPECT_EQ(rows[1].rfind("0     normal", 0), 0u) << rows[1];
    EXPECT_EQ(rows[2].rfind("0     hard", 0), 0u) << rows[2];
    EXPECT_NE(rows[1].find("timeout"), std::string::npos) << "three seconds end no level";
    EXPECT_NE(rows.back().find(std::to_string(2 * levels) + " runs"), std::string::npos) << rows.back();
    EXPECT_NE(rows.back().find("x real time"), std::string::npos) << rows.back();
}

TEST_F(SimAllTest, ABrokenScriptIsReportedAndTheOtherRunsArePlayed) {
    // Borrows the real maps but not the real scripts, so the broken script written next is the
    // only one in this package.
    std::filesystem::create_directory_symlink(std::filesystem::path(assets()) / "ini", _work.file("ini"));
    _work.write("scripts/level0_normal.txt", "0 build 1 arrow\n3 fly away\n");
    std::string out, err;
    EXPECT_EQ(sim({"--package", _work.path(), "--all", "--max-time", "2", "--json"}, out, err), 2);
    EXPECT_NE(err.find(_work.file("scripts/level0_normal.txt")), std::string::npos) << err;
    EXPECT_NE(err.find("line 2"), std::string::npos) << err;
    const std::vector<std::string> runs = objects(out);
    // Only the broken run is missing: three levels would leave 5 of 6. The first one left is
    // therefore level 0 in hard mode.
    ASSERT_EQ(runs.size(), static_cast<size_t>(2 * campaignLevelCount(assets()) - 1)) << out;
    EXPECT_EQ(field(runs.front(), "mode"), "\"hard\"");
}

TEST_F(SimAllTest, ItTakesNoLevelScriptOrAutopilot) {
    const std::vector<std::vector<std::string>> refused = {
        {"--all", "--level", "0"}, {"--all", "--script", "x.txt"}, {"--all", "--autopilot"}};
    for (const auto& extra : refused) {
        std::vector<std::string> args{"--package", assets()};
        args.insert(args.end(), extra.begin(), extra.end());
        std::string out, err;
        // Element 1 is the option that clashes with --all, so it labels the failing case.
        EXPECT_EQ(sim(args, out, err), 2) << extra[1];
        EXPECT_NE(err.find("--all"), std::string::npos) << err;
        // The refusal comes before any run is played, so no partial table is printed.
        EXPECT_TRUE(out.empty());
    }
}

}  // namespace
