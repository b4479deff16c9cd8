// The built-in player wins the first two levels, plays only what the menus allow, uses
// the hero, and what it played replays as a script to the very same battle.
#include <fstream>
#include <sstream>

#include "SimTestSupport.h"

namespace {

// Lets the autopilot play through the simulator's command and reads the JSON summary. A recorded
// game is then fed back as a script, with the trace hash showing whether both battles were the
// same. The last test covers the option combinations that the command turns down.
class AutopilotTest : public SimTest {};

TEST_F(AutopilotTest, WinsTheFirstTwoLevelsInNormalMode) {
    // Two seeds per level, four runs in all, so that a win does not hang on one lucky sequence.
    for (const char* level : {"0", "1"})
        for (const char* seed : {"1", "5"}) {
            SCOPED_TRACE(std::string("level ") + level + " seed " + seed);
            const std::string out = json({"--level", level, "--seed", seed, "--autopilot"});
            EXPECT_EQ(field(out, "result"), "\"won\"") << out;
            EXPECT_GE(std::stoi(field(out, "stars")), 1) << out;
            EXPECT_EQ(field(out, "refused"), "[]") << "it asks only for what the menus allow";
            EXPECT_EQ(field(out, "player"), "\"autopilot\"");
        }
}

TEST_F(AutopilotTest, WhatItPlayedReplaysAsAScriptToTheSameBattle) {
    const std::string record = _work.file("played.txt");
    const std::string played = json({"--level", "1", "--autopilot", "--record", record, "--trace-hash"});
    const std::string script = _work.read("played.txt");
    // A record without any building would make the comparison below prove very little.
    ASSERT_NE(script.find(" build "), std::string::npos) << script;
    // Beyond its first order (to its post), the hero was sent after creeps.
    size_t heroOrders = 0;
    // Each search resumes one character after the last match, so every order is counted once.
    for (size_t at = script.find(" hero "); at != std::string::npos; at = script.find(" hero ", at + 1)) ++heroOrders;
    EXPECT_GE(heroOrders, 2u) << script;

    // Neither run passes --seed, so both start from the same default; a seed given to one would
    // have to be given to the other.
    const std::string replayed = json({"--level", "1", "--script", record, "--trace-hash"});
    EXPECT_EQ(field(replayed, "refused"), "[]");
    EXPECT_EQ(field(replayed, "trace_hash"), field(played, "trace_hash"));
    // Checked besides the hash because a mismatch here names the figure that differs.
    for (const char* name : {"result", "stars", "lives", "gold", "spent_gold", "frames"})
        EXPECT_EQ(field(replayed, name), field(played, name)) << name;
}

TEST_F(AutopilotTest, ScriptsAndRecordsDoNotMixWithIt) {
    const std::vector<std::vector<std::string>> refused = {
        {"--autopilot", "--script", script("level0.txt")},
        {"--script", script("level0.txt"), "--record", _work.file("r.txt")},
        {"--record", _work.file("r.txt")},
    };
    for (const auto& extra : refused) {
        std::vector<std::string> args{"--package", assets(), "--level", "0"};
        args.insert(args.end(), extra.begin(), extra.end());
        std::string out, err;
        EXPECT_EQ(sim(args, out, err), 2) << extra.front();
        // The message names --autopilot even when it was not given, as with --record on its own.
        EXPECT_NE(err.find("--autopilot"), std::string::npos) << err;
        EXPECT_TRUE(out.empty());
        // Options are checked before the record is opened, so a refused command leaves no file
        // behind.
        EXPECT_FALSE(_work.exists("r.txt"));
    }
}

}  // namespace
