// The battle simulator end to end on the shipped package: scripted wins are recorded in
// the save folder, a run without towers loses, a seed repeats a run exactly, and bad
// command lines are refused.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "sim/SimTestSupport.h"
#include "storage/UserData.h"
#include "storage/mlUserData.h"

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string scriptPath(int level) { return std::string(BW_ASSETS_DIR) + "/scripts/level" + std::to_string(level) + ".txt"; }

// The script without its build and upgrade lines: the same waves, no towers.
std::string withoutTowers(const std::string& script) {
    std::istringstream in(script);
    std::string out;
    for (std::string line; std::getline(in, line);)
        if (line.find("build") == std::string::npos && line.find("upgrade") == std::string::npos) out += line + "\n";
    return out;
}

// The simulator's command run in-process on the shipped package.
class Simulator : public SimTest {
protected:
    std::string json(int level, const std::string& saveDir, const std::string& scriptFile, const std::string& seed = "7") {
        std::string out, err;
        EXPECT_EQ(sim({"--package", BW_ASSETS_DIR, "--level", std::to_string(level), "--save-dir", saveDir, "--seed",
                       seed, "--script", scriptFile, "--json"},
                      out, err),
                  0)
            << err;
        return out;
    }
    // The save folder as a new process would read it.
    static UserData& saveIn(const std::string& folder) {
        bw::FileUtils::instance().setWritablePath(folder);
        __userdata::reset();
        return UserData::shared();
    }
};

TEST_F(Simulator, AScriptedWinIsRecordedInTheSaveFolder) {
    for (int level : {0, 1}) {
        SCOPED_TRACE(level);
        const std::string folder = _work.path() + "win" + std::to_string(level) + "/";
        const std::string out = json(level, folder, scriptPath(level));
        EXPECT_EQ(field(out, "result"), "\"won\"") << out;
        const int stars = std::stoi(field(out, "stars"));
        EXPECT_GE(stars, 1) << out;
        EXPECT_EQ(field(out, "refused"), "[]") << "the scripts are written to be carried out whole";
        UserData& user = saveIn(folder);
        EXPECT_TRUE(user.level_isComplite(level));
        EXPECT_EQ(user.level_getScoresByIndex(level, 0), stars);
        EXPECT_EQ(user.get<int>("lastgameresult", 0), 2);
        EXPECT_EQ(user.get<int>("levelstars_" + std::to_string(level), 0), stars);
    }
}

TEST_F(Simulator, TheSameScriptWithoutTowersLosesAndRecordsNoCompletion) {
    _work.write("notowers.txt", withoutTowers(readFile(scriptPath(0))));
    const std::string folder = _work.path() + "lost/";
    const std::string out = json(0, folder, _work.file("notowers.txt"));
    EXPECT_EQ(field(out, "result"), "\"lost\"") << out;
    EXPECT_EQ(field(out, "stars"), "0");
    // Only the hero fights.
    EXPECT_EQ(field(out, "killed"), jsonField(field(out, "hero"), "frags")) << out;
    UserData& user = saveIn(folder);
    EXPECT_FALSE(user.level_isComplite(0));
    EXPECT_EQ(user.level_getScoresByIndex(0, 0), 0);
    EXPECT_EQ(user.get<int>("lastgameresult", 0), 1);
}

TEST_F(Simulator, TheSameSeedRepeatsTheRunExactly) {
    auto withoutWallClock = [](std::string json) {
        return jsonReplaced(std::move(json), "wall_seconds", "0");
    };
    const std::string first = json(1, _work.path() + "a/", scriptPath(1), "12345");
    const std::string second = json(1, _work.path() + "b/", scriptPath(1), "12345");
    EXPECT_EQ(withoutWallClock(first), withoutWallClock(second));
    for (const char* name : {"level", "mode", "result", "stars", "lives", "gold", "earned_gold", "waves", "killed",
                             "escaped", "sim_seconds", "frames", "wall_seconds", "refused"})
        EXPECT_NE(field(first, name), "<missing>") << name;
}

TEST_F(Simulator, ASecondRunSeesTheFirstOnesProgress) {
    const std::string folder = _work.path() + "twice/";
    json(0, folder, scriptPath(0));
    EXPECT_EQ(saveIn(folder).level_getCountPassed(), 1);
    _work.write("nothing.txt", "");
    json(1, folder, _work.file("nothing.txt"));  // lost at once: a second battle in the same save
    UserData& user = saveIn(folder);
    EXPECT_TRUE(user.level_isComplite(0)) << "the first run's win is still there";
    EXPECT_EQ(user.level_getCountPassed(), 1);
    EXPECT_EQ(user.get<int>("lastgameresult", 0), 1);
}

TEST_F(Simulator, RefusedActionsAreReportedAndTheRunGoesOn) {
    std::string calls;  // more waves than the level has: the last ones never get an icon
    for (int i = 0; i < 40; ++i) calls += "4 wave\n";
    _work.write("refused.txt",
                "# comments and blank lines are fine\n\n"
                "0 build 0 arrow   # affordable\n"
                "0 build 99 arrow\n"
                "0 build 1 tesla\n"
                "0 build 1 mortar\n"
                "0 build 0 cannon\n"
                "1 upgrade 5\n"
                "2 sell 0\n"
                "3 dig 2\n" +
                    calls);
    const std::string out = json(0, _work.path() + "refused/", _work.file("refused.txt"));
    const std::string refused = field(out, "refused");
    for (const char* reason : {"\"build 99 arrow\",\"reason\":\"no such place\"",
                               "\"build 1 tesla\",\"reason\":\"tower excluded on this level\"",
                               "\"build 1 mortar\",\"reason\":\"tower locked\"",
                               "\"build 0 cannon\",\"reason\":\"no free place there\"",
                               "\"upgrade 5\",\"reason\":\"no tower there\"",
                               "\"sell 0\",\"reason\":\"selling not offered\"",
                               "\"dig 2\",\"reason\":\"place already open\"",
                               "{\"time\":4.000000,\"action\":\"wave\",\"reason\":\"the level ended before a wave icon showed\"}"})
        EXPECT_NE(refused.find(reason), std::string::npos) << reason << "\n" << refused;
    EXPECT_NE(field(out, "result"), "<missing>");
}

struct BadCommand {
    std::vector<std::string> args;
    const char* message;
};

TEST_F(Simulator, BadCommandLinesExitWithTwoAndOneLine) {
    _work.write("bad.txt", "0 build 0 arrow\nsoon wave\n");
    const std::string pkg = BW_ASSETS_DIR;
    const BadCommand cases[] = {
        {{"--level", "0"}, "--package is required"},
        {{"--package", pkg}, "--level is required"},
        {{"--package", pkg, "--level", "x"}, "not a level index [x]"},
        {{"--package", pkg, "--level", "0", "--mode", "easy"}, "not normal or hard [easy]"},
        {{"--package", pkg, "--level", "0", "--dt", "0"}, "--dt"},
        {{"--package", pkg, "--level", "0", "--max-time", "-3"}, "--max-time"},
        {{"--package", pkg, "--level", "0", "--frobnicate", "1"}, "unknown option [--frobnicate]"},
        {{"--package", pkg, "--level", "0", "--seed"}, "needs a value"},
        {{"--package", pkg, "--level", "0", "--pictures", ""}, "empty folder"},
        {{"--package", pkg, "--level", "0", "--script", _work.file("missing.txt")}, "cannot read the script"},
        {{"--package", pkg, "--level", "0", "--script", _work.file("bad.txt")}, "script line 2"},
        {{"--package", _work.path() + "nowhere", "--level", "0"}, "has no ini/ folder"},
        {{"--package", pkg, "--level", "42"}, "level 42 cannot be loaded"},
    };
    for (const BadCommand& c : cases) {
        std::string out, err;
        EXPECT_EQ(sim(c.args, out, err), 2) << c.message;
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        EXPECT_EQ(err.rfind("bulwarkia-sim: ", 0), 0u) << err;
        EXPECT_TRUE(out.empty());
    }
}

TEST_F(Simulator, ScriptsAreReadInTimeOrder) {
    std::string error;
    const auto script = parseSimScript("5 wave\n1.5 build 3 arrow # note\n1.5 dig 2\n0 sell 1\n", error);
    ASSERT_TRUE(script) << error;
    std::vector<std::string> texts;
    for (const SimAction& action : script->actions) texts.push_back(action.text());
    EXPECT_EQ(texts, (std::vector<std::string>{"sell 1", "build 3 arrow", "dig 2", "wave"}));
    for (const char* bad : {"-1 wave", "1 wave 3", "1 build 3", "1 upgrade x", "1 fly 2", "1"}) {
        EXPECT_FALSE(parseSimScript(bad, error)) << bad;
        EXPECT_NE(error.find("script line 1"), std::string::npos) << error;
    }
}

}  // namespace
