// The battle simulator end to end on the shipped package: scripted wins are recorded in
// the save folder, a run without towers loses, a seed repeats a run exactly, and bad
// command lines are refused.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "sim/SimTestSupport.h"
#include "storage/UserData.h"
#include "storage/mlUserData.h"

namespace {

// Runs the simulator command in-process and checks its exit code, its printed result and the save
// it leaves behind. Ordinary runs go through json(), which builds the command line and expects
// exit code 0; field() then picks single values from the output and saveIn() reopens the save
// folder. Save folders lie under _work, and runs that share one also share progress. Exit code 2
// stands for a refused command line and 3 for an outcome that could not be recorded. The last two
// tests leave the battle out and check script text and parser directly.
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
    // A line goes if either word occurs anywhere in it, even in a comment. The others keep their
    // order, so the waves are called at the same times as in the full script.
    for (std::string line; std::getline(in, line);)
        if (line.find("build") == std::string::npos && line.find("upgrade") == std::string::npos) out += line + "\n";
    return out;
}

// The simulator's command run in-process on the shipped package.
class Simulator : public SimTest {
protected:
    // Uses an expectation, not an assertion, because gtest assertions that return early work only
    // in void functions. After a failed run the output is still returned and the caller's own
    // checks go on.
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
        // The path has to be switched before the old state is dropped and shared() asked again, so
        // that the data comes from this folder. Call this anew after each run instead of keeping
        // an earlier reference.
        bw::FileUtils::instance().setWritablePath(folder);
        __userdata::reset();
        return UserData::shared();
    }
};

TEST_F(Simulator, AScriptedWinIsRecordedInTheSaveFolder) {
    for (int level : {0, 1}) {
        SCOPED_TRACE(level);
        // One folder per level, so the win on level 0 is not already in the save when level 1 is
        // played.
        const std::string folder = _work.path() + "win" + std::to_string(level) + "/";
        const std::string out = json(level, folder, scriptPath(level));
        // field() gives the raw JSON text: strings keep their quotes, as here, while numbers and
        // true come bare.
        EXPECT_EQ(field(out, "result"), "\"won\"") << out;
        const int stars = std::stoi(field(out, "stars"));
        EXPECT_GE(stars, 1) << out;
        EXPECT_EQ(field(out, "saved"), "true") << out;
        EXPECT_EQ(field(out, "refused"), "[]") << "the scripts are written to be carried out whole";
        UserData& user = saveIn(folder);
        EXPECT_TRUE(user.level_isComplite(level));
        // The stars are recorded twice, as score 0 of the level and under levelstars_ with the
        // level number, and both must agree with the printed result.
        EXPECT_EQ(user.level_getScoresByIndex(level, 0), stars);
        EXPECT_EQ(user.get<int>("lastgameresult", 0), 2);
        EXPECT_EQ(user.get<int>("levelstars_" + std::to_string(level), 0), stars);
    }
}

TEST_F(Simulator, TheSameScriptWithoutTowersLosesAndRecordsNoCompletion) {
    // Taking the towers out of the winning script keeps the wave calls the same, so the different
    // outcome comes from the towers alone.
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
    // A loss is recorded too: 1 here against 2 after a win, while completion and stars stay
    // untouched.
    EXPECT_EQ(user.get<int>("lastgameresult", 0), 1);
}

TEST_F(Simulator, TheSameSeedRepeatsTheRunExactly) {
    // The wall clock time differs from run to run even with equal seeds, so it is set to 0 in both
    // texts before they are compared whole.
    auto withoutWallClock = [](std::string json) {
        return jsonReplaced(std::move(json), "wall_seconds", "0");
    };
    // The two runs need separate save folders: in a shared one the second would start with the
    // progress of the first, and not from the same state.
    const std::string first = json(1, _work.path() + "a/", scriptPath(1), "12345");
    const std::string second = json(1, _work.path() + "b/", scriptPath(1), "12345");
    EXPECT_EQ(withoutWallClock(first), withoutWallClock(second));
    // Guards the names of the output fields, which scripts may rely on; the equality above would
    // also hold if both runs lacked one.
    for (const char* name : {"level", "mode", "result", "stars", "lives", "gold", "earned_gold", "waves", "killed",
                             "escaped", "sim_seconds", "frames", "wall_seconds", "refused"})
        EXPECT_NE(field(first, name), "<missing>") << name;
}

TEST_F(Simulator, ASecondRunSeesTheFirstOnesProgress) {
    const std::string folder = _work.path() + "twice/";
    json(0, folder, scriptPath(0));
    EXPECT_EQ(saveIn(folder).level_getCountPassed(), 1);
    _work.write("nothing.txt", "");
    // A lost battle is still a successful run of the command, so json() expects exit code 0 here
    // as well.
    json(1, folder, _work.file("nothing.txt"));  // lost at once: a second battle in the same save
    UserData& user = saveIn(folder);
    EXPECT_TRUE(user.level_isComplite(0)) << "the first run's win is still there";
    // Still 1 after the second battle: the loss neither removes the earlier win nor counts as a
    // passed level.
    EXPECT_EQ(user.level_getCountPassed(), 1);
    EXPECT_EQ(user.get<int>("lastgameresult", 0), 1);
}

TEST_F(Simulator, RefusedActionsAreReportedAndTheRunGoesOn) {
    std::string calls;  // more waves than the level has: the last ones never get an icon
    for (int i = 0; i < 40; ++i) calls += "4 wave\n";
    // The first build succeeds and takes place 0, which is why the cannon is refused there later.
    // Every other line up to the wave calls is meant to fail for a reason of its own.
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
    // json() expects exit code 0, so refused actions must not turn into a failed command.
    const std::string out = json(0, _work.path() + "refused/", _work.file("refused.txt"));
    const std::string refused = field(out, "refused");
    // Each fragment spans the action and its reason, so a right reason attached to the wrong
    // action is not found.
    for (const char* reason : {"\"build 99 arrow\",\"reason\":\"no such place\"",
                               "\"build 1 tesla\",\"reason\":\"tower excluded on this level\"",
                               "\"build 1 mortar\",\"reason\":\"tower locked\"",
                               "\"build 0 cannon\",\"reason\":\"no free place there\"",
                               "\"upgrade 5\",\"reason\":\"no tower there\"",
                               "\"sell 0\",\"reason\":\"selling not offered\"",
                               "\"dig 2\",\"reason\":\"place already open\"",
                               "{\"time\":4.0,\"action\":\"wave\",\"reason\":\"the level ended before a wave icon showed\"}"})
        EXPECT_NE(refused.find(reason), std::string::npos) << reason << "\n" << refused;
    EXPECT_NE(field(out, "result"), "<missing>");
}

// message is a part of the expected error text, not the whole of it.
struct BadCommand {
    std::vector<std::string> args;
    const char* message;
};

TEST_F(Simulator, BadCommandLinesExitWithTwoAndOneLine) {
    _work.write("bad.txt", "0 build 0 arrow\nsoon wave\n");
    // The length is given because a std::string built from a plain literal would end at the first
    // zero byte. Seven characters of text, two zeros and one control byte make 10.
    _work.write("binary.txt", std::string("0 wave\n\0\0\x7f", 10));
    // Seven bytes over the limit. The filler is one long comment, so the script would be valid if
    // its size were not checked.
    _work.write("huge.txt", "0 wave\n" + std::string(kMaxSimScriptBytes, '#'));
    // Opening a pipe for reading normally blocks until someone writes, and nobody does here. A
    // simulator that opened it before checking the file type would hang this test.
    ASSERT_EQ(mkfifo(_work.file("pipe").c_str(), 0600), 0);
    const std::string pkg = BW_ASSETS_DIR;
    const BadCommand cases[] = {
        {{"--level", "0"}, "--package is required"},
        {{"--package", pkg}, "--level is required"},
        {{"--package", pkg, "--level", "x"}, "not a level index [x]"},
        {{"--package", pkg, "--level", "0", "--mode", "easy"}, "not normal or hard [easy]"},
        {{"--package", pkg, "--level", "0", "--dt", "0"}, "--dt"},
        // A step this small would never reach the end of the battle; one this large
        // skips whole flights of projectiles.
        {{"--package", pkg, "--level", "0", "--dt", "1e-300"}, "option [--dt]: not a step between 0.0001 and 1"},
        {{"--package", pkg, "--level", "0", "--dt", "0.00009"}, "option [--dt]"},
        {{"--package", pkg, "--level", "0", "--dt", "1.5"}, "option [--dt]"},
        {{"--package", pkg, "--level", "0", "--dt", "nan"}, "option [--dt]"},
        {{"--package", pkg, "--level", "0", "--max-time", "-3"}, "--max-time"},
        {{"--package", pkg, "--level", "0", "--max-time", "1e300"}, "option [--max-time]"},
        {{"--package", pkg, "--level", "0", "--max-time", "inf"}, "option [--max-time]"},
        // A value left out is reported for its own option, also when the next word is
        // another option, and whatever the tool adds by itself.
        {{"--package", pkg, "--level"}, "option [--level] needs a value"},
        {{"--package", pkg, "--level", "0", "--autopilot", "--record", "--json"}, "option [--record] needs a value"},
        {{"--package", pkg, "--level", "0", "--script", "--json"}, "option [--script] needs a value"},
        {{"--package", pkg, "--level", "0", "--frobnicate", "1"}, "unknown option [--frobnicate]"},
        {{"--package", pkg, "--level", "0", "--seed"}, "needs a value"},
        {{"--package", pkg, "--level", "0", "--pictures", ""}, "empty folder"},
        {{"--package", pkg, "--level", "0", "--script", _work.file("missing.txt")}, "cannot read the script"},
        {{"--package", pkg, "--level", "0", "--script", _work.file("bad.txt")}, "script line 2"},
        // Only a regular text file of script size is read.
        {{"--package", pkg, "--level", "0", "--script", "/dev/zero"}, "[/dev/zero] is not a regular file"},
        {{"--package", pkg, "--level", "0", "--script", _work.path()}, "is not a regular file"},
        {{"--package", pkg, "--level", "0", "--script", _work.file("pipe")}, "is not a regular file"},
        {{"--package", pkg, "--level", "0", "--script", _work.file("huge.txt")}, "is larger than 1048576 bytes"},
        {{"--package", pkg, "--level", "0", "--script", _work.file("binary.txt")}, "is not a text file"},
        {{"--package", _work.path() + "nowhere", "--level", "0"}, "has no ini/ folder"},
        {{"--package", pkg, "--level", "42"}, "level 42 cannot be loaded"},
    };
    for (const BadCommand& c : cases) {
        std::string out, err;
        // The exit code is compared for each row, and the loop goes on after a failure, so one run
        // shows all rows that went wrong.
        EXPECT_EQ(sim(c.args, out, err, _work.path() + "drawn"), 2) << c.message;
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        // Searching backwards from position 0 can match only at the very start, so this checks
        // that the error begins with the program name.
        EXPECT_EQ(err.rfind("bulwarkia-sim: ", 0), 0u) << err;
        // Nothing may reach the normal output, so a caller reading results from there does not
        // mistake an error for one.
        EXPECT_TRUE(out.empty());
    }
}

// The test seam of the file access: every atomic replace fails before its rename.
bool failEveryReplace(const std::string&) { return false; }

TEST_F(Simulator, AnOutcomeThatCannotBeRecordedExitsWithThree) {
    // The hook sits on the shared FileUtils instance. Clearing it in the destructor covers an
    // early exit from the test too; left in place, it would make the saves of later tests fail.
    struct HookScope {
        HookScope() { bw::FileUtils::instance().setReplaceHook(failEveryReplace); }
        ~HookScope() { bw::FileUtils::instance().setReplaceHook(nullptr); }
    } const failingSaves;
    const std::string folder = _work.path() + "unsaved/";
    const std::vector<std::string> won{"--package", BW_ASSETS_DIR, "--level", "0", "--save-dir", folder,
                                       "--script", scriptPath(0)};
    std::string out, err;
    // The battle itself is won; only the recording fails, and that alone changes the exit code to
    // 3.
    EXPECT_EQ(sim(won, out, err), 3) << err;
    EXPECT_NE(out.find("won"), std::string::npos) << "the summary is still printed\n" << out;
    EXPECT_NE(out.find("could not be recorded"), std::string::npos) << out;
    EXPECT_NE(err.find("bulwarkia-sim: level 0 (normal): the result [won] could not be recorded in the save folder [" +
                       folder + "]"),
              std::string::npos)
        << err;

    std::vector<std::string> asJson = won;
    asJson.push_back("--json");
    EXPECT_EQ(sim(asJson, out, err), 3) << err;
    EXPECT_EQ(field(out, "result"), "\"won\"") << out;
    // The field has three states: true when the outcome was recorded, false when recording failed,
    // and null below when there was nothing to record.
    EXPECT_EQ(field(out, "saved"), "false") << out;

    // A battle cut short records nothing, so there is no failure to report.
    std::vector<std::string> cut = asJson;
    // Five seconds end the battle before it is decided. Replaces still fail at this point, yet the
    // exit code is 0 because no result had to be written.
    cut.insert(cut.end(), {"--max-time", "5"});
    EXPECT_EQ(sim(cut, out, err), 0) << err;
    EXPECT_EQ(field(out, "result"), "\"timeout\"") << out;
    EXPECT_EQ(field(out, "saved"), "null") << out;
}

TEST_F(Simulator, ARecordedHeroPointReadsBackExactly) {
    SimAction action;
    action.kind = SimAction::hero;
    action.x = 612.3456789012;
    // One third has no finite decimal form, so the text must carry enough digits to give back the
    // very same double; the comparisons below are exact on purpose.
    action.y = 1.0 / 3.0;
    std::string error;
    // text() holds the action without its time, so a time is put in front to make a valid script
    // line.
    const auto back = parseSimScript("1 " + action.text() + "\n", error);
    ASSERT_TRUE(back) << error;
    ASSERT_EQ(back->actions.size(), 1u);
    EXPECT_EQ(back->actions[0].x, action.x);
    EXPECT_EQ(back->actions[0].y, action.y);
    action.x = 640;
    action.y = 272.5;
    // Exactness must not cost readability: values with a short decimal form are written without
    // padding digits.
    EXPECT_EQ(action.text(), "hero 640 272.5");
}

TEST_F(Simulator, ScriptsAreReadInTimeOrder) {
    std::string error;
    const auto script = parseSimScript("5 wave\n1.5 build 3 arrow # note\n1.5 dig 2\n0 sell 1\n", error);
    ASSERT_TRUE(script) << error;
    std::vector<std::string> texts;
    for (const SimAction& action : script->actions) texts.push_back(action.text());
    // Sorted by time, the line at 0 comes first and the one at 5 last. The two actions at 1.5 keep
    // their order from the file, which matters when one depends on the other, and the trailing
    // note is gone.
    EXPECT_EQ(texts, (std::vector<std::string>{"sell 1", "build 3 arrow", "dig 2", "wave"}));
    // In turn: a negative time, a word too many, a missing tower name, a place that is not a
    // number, an unknown action and a time with no action.
    for (const char* bad : {"-1 wave", "1 wave 3", "1 build 3", "1 upgrade x", "1 fly 2", "1"}) {
        EXPECT_FALSE(parseSimScript(bad, error)) << bad;
        EXPECT_NE(error.find("script line 1"), std::string::npos) << error;
    }
}

}  // namespace
