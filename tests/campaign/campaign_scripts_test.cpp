// Every level of the shipped campaign is won by its script under the simulator: the
// normal mode with three stars, the hard mode with at least one. The scripts are played
// as the player who gets there would play them: every earlier level won with three stars
// (which unlocks the towers due by then and sets the difficulty factor the normal mode
// applies), and for the hard mode this level's normal mode as well. A balance change
// that breaks a script fails here. A token defence still loses, so the levels are not
// won by any plan at all.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CampaignFixture.h"
#include "battle/Collection.h"
#include "battle/mlTowersInfo.h"
#include "battle/sim/BattleSim.h"
#include "battle/sim/SimAll.h"
#include "storage/UserData.h"

namespace {

struct ScriptCase {
    int level = 0;
    GameMode mode = GameMode::normal;
};

std::string caseName(const ScriptCase& c) {
    return "level" + std::to_string(c.level) + "_" + gameModeToStr(c.mode);
}

// The script the simulator's campaign run picks for the case; empty when there is none.
std::string scriptFile(const ScriptCase& c) { return campaignScriptPath(BW_ASSETS_DIR, c.level, c.mode); }

int requiredStars(GameMode mode) { return mode == GameMode::normal ? 3 : 1; }

// Both modes of every level file the package has, in the order a player meets them.
std::vector<ScriptCase> campaignCases() {
    std::vector<ScriptCase> cases;
    for (int level = 0; level < campaignLevelCount(BW_ASSETS_DIR); ++level) {
        cases.push_back({level, GameMode::normal});
        cases.push_back({level, GameMode::hard});
    }
    return cases;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string summary(const SimResult& r) {
    std::ostringstream out;
    out << r.result << ", " << r.stars << " star(s), lives " << r.lives << " of " << r.startLives << ", gold "
        << r.gold << ", " << r.simSeconds << " s";
    for (const SimRefusal& refusal : r.refused)
        out << "\n  refused at " << refusal.time << ": " << refusal.action << " (" << refusal.reason << ")";
    return out.str();
}

class CampaignScripts : public CampaignFixture {
protected:
    // The progress of a player who reaches `c`, recorded in the save folder as the game
    // records a won level.
    void recordProgressBefore(const ScriptCase& c) {
        const int won = c.level + (c.mode == GameMode::hard ? 1 : 0);
        UserData& user = UserData::shared();
        for (int level = 0; level < won; ++level) {
            user.level_complite(level);
            user.level_setScoresByIndex(level, gameModeIndex(GameMode::normal), 3);
            Collection::shared().levelResult(level, 3);
        }
        mlTowersInfo::shared().checkAvailabledTowers();
        ASSERT_TRUE(user.save());
    }

    SimResult play(const ScriptCase& c, const SimScript& script) {
        SimOptions options;
        options.package = packageDir();
        options.level = c.level;
        options.mode = c.mode;
        options.saveDir = _save.path();
        std::string error;
        bw::LogCapture quiet;
        const std::optional<SimResult> result = runSimulation(options, script, error);
        EXPECT_TRUE(result) << error;
        return result.value_or(SimResult{});
    }

    static SimScript scriptFor(const ScriptCase& c) {
        std::string error;
        const std::optional<SimScript> script = parseSimScript(readFile(scriptFile(c)), error);
        EXPECT_TRUE(script) << scriptFile(c) << ": " << error;
        return script.value_or(SimScript{});
    }
};

class EveryScript : public CampaignScripts, public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(EveryScript, WinsWithItsStars) {
    const ScriptCase c = GetParam();
    ASSERT_FALSE(scriptFile(c).empty()) << "no script for " << caseName(c) << " in the package's scripts/ folder";
    const SimScript script = scriptFor(c);
    ASSERT_FALSE(script.actions.empty());
    recordProgressBefore(c);

    const SimResult result = play(c, script);
    EXPECT_EQ(result.result, "won") << summary(result);
    EXPECT_GE(result.stars, requiredStars(c.mode)) << summary(result);
    EXPECT_TRUE(result.refused.empty()) << "the script no longer plays as written: " << summary(result);
}

// The same level with only three level-1 arrows on its first places and nothing bought
// afterwards: the waves must be too much for it. The first level teaches the game and
// lets it scrape through, but not with more than a star.
TEST_P(EveryScript, ATokenDefenceLoses) {
    const ScriptCase c = GetParam();
    recordProgressBefore(c);
    std::string error;
    const std::optional<SimScript> token = parseSimScript("0 build 0 arrow\n0 build 1 arrow\n0 build 2 arrow\n", error);
    ASSERT_TRUE(token) << error;

    const SimResult result = play(c, *token);
    if (c.level == 0 && c.mode == GameMode::normal) EXPECT_LE(result.stars, 1) << summary(result);
    else EXPECT_EQ(result.result, "lost") << summary(result);
    EXPECT_TRUE(result.refused.empty()) << summary(result);
}

INSTANTIATE_TEST_SUITE_P(Campaign, EveryScript, ::testing::ValuesIn(campaignCases()),
                         [](const ::testing::TestParamInfo<ScriptCase>& info) { return caseName(info.param); });

// The simulator's own campaign run (what "bulwarkia-sim --all" plays): one save folder,
// the levels in the order a player meets them, each win recording the progress the next
// level is played with. Every run must be a script's, and won with its stars.
TEST_F(CampaignScripts, TheCampaignRunWinsEveryLevelWithItsScript) {
    const std::vector<SimResult> results = playWholeCampaign();
    ASSERT_EQ(results.size(), campaignCases().size());
    for (const SimResult& result : results) {
        SCOPED_TRACE(caseName({result.level, result.mode}));
        EXPECT_EQ(result.player, "script");
        EXPECT_EQ(result.result, "won") << summary(result);
        EXPECT_GE(result.stars, requiredStars(result.mode)) << summary(result);
        EXPECT_TRUE(result.refused.empty()) << summary(result);
    }
    std::printf("%s", simAllTable(results).c_str());
}

}  // namespace
