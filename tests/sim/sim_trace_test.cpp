// The trace hash: the same package, player and seed give the same hash on every run, and
// anything that changes the battle changes it.
#include "SimTestSupport.h"

namespace {

class TraceHashTest : public SimTest {};

TEST_F(TraceHashTest, TwoRunsInOneProcessAgree) {
    const std::vector<std::vector<std::string>> runs = {
        {"--level", "0", "--script", script("level0.txt")},
        {"--level", "1", "--autopilot"},
        {"--level", "0", "--mode", "hard", "--autopilot", "--seed", "9"},
    };
    for (const auto& run : runs) {
        // The label is the level and the last argument, "0 9" for the third run.
        SCOPED_TRACE(run[1] + " " + run.back());
        std::vector<std::string> args = run;
        args.push_back("--trace-hash");
        const std::string first = json(args);
        // The second run follows in the same process, so any state the first one left behind would
        // show up as a different hash.
        const std::string second = json(args);
        const std::string hash = field(first, "trace_hash");
        // This check must come before the comparison: an absent field reads as "<missing>", nine
        // characters, and two absent hashes would otherwise pass as equal.
        ASSERT_EQ(hash.size(), 18u) << first;  // sixteen digits in quotes
        EXPECT_EQ(field(second, "trace_hash"), hash);
        // The reported results are compared too, so an equal hash cannot stand beside a different
        // outcome.
        for (const char* name : {"result", "lives", "gold", "frames", "killed", "scores"})
            EXPECT_EQ(field(second, name), field(first, name)) << name;
    }
}

TEST_F(TraceHashTest, AnythingThatChangesTheBattleChangesTheHash) {
    _work.write("more.txt", "0 build 5 arrow\n0 build 1 arrow\n0 build 4 arrow\n");
    _work.write("less.txt", "0 build 5 arrow\n0 build 1 arrow\n");
    // The arguments are taken by value, so adding the flag leaves the caller's list alone.
    auto hash = [&](std::vector<std::string> args) {
        args.push_back("--trace-hash");
        return field(json(args), "trace_hash");
    };
    // Each later run differs from this one in a single thing: a third tower, the seed or the frame
    // step. A failure therefore names the input the hash overlooks.
    const std::string base = hash({"--level", "0", "--script", _work.file("less.txt")});
    EXPECT_NE(hash({"--level", "0", "--script", _work.file("more.txt")}), base);
    EXPECT_NE(hash({"--level", "0", "--script", _work.file("less.txt"), "--seed", "2"}), base);
    EXPECT_NE(hash({"--level", "0", "--script", _work.file("less.txt"), "--dt", "0.02"}), base);
}

TEST_F(TraceHashTest, CallingTheFirstWaveAtOncePlaysTheIdleBattle) {
    // "0 wave" presses the first icon on the frame it shows, which is when the idle
    // player taps it; a later call holds the whole battle back.
    _work.write("idle.txt", "0 build 5 arrow\n0 build 1 arrow\n");
    _work.write("at_once.txt", "0 build 5 arrow\n0 build 1 arrow\n0 wave\n");
    _work.write("later.txt", "0 build 5 arrow\n0 build 1 arrow\n3 wave\n");
    auto run = [&](const char* file) { return json({"--level", "0", "--script", _work.file(file), "--trace-hash"}); };
    const std::string idle = run("idle.txt");
    const std::string atOnce = run("at_once.txt");
    EXPECT_EQ(field(atOnce, "trace_hash"), field(idle, "trace_hash"));
    // An empty refusal list shows that the wave order was accepted. Without this check, an order
    // that was turned down could give the same hash as the idle battle.
    EXPECT_EQ(field(atOnce, "refused"), "[]");
    const std::string later = run("later.txt");
    EXPECT_NE(field(later, "trace_hash"), field(idle, "trace_hash"));
    // The late call was accepted as well, so the different hash comes from its timing and not from
    // a refusal.
    EXPECT_EQ(field(later, "refused"), "[]");
}

TEST_F(TraceHashTest, OnlyAskedForItIsReported) {
    const std::string plain = json({"--level", "0", "--script", script("level0.txt"), "--max-time", "5"});
    // This is the text the field helper returns for a key the JSON does not have.
    EXPECT_EQ(field(plain, "trace_hash"), "<missing>");
    std::string out, err;
    // The same switch is checked in the plain text output, which is printed without going through
    // the JSON helper.
    ASSERT_EQ(sim({"--package", assets(), "--level", "0", "--max-time", "5", "--trace-hash"}, out, err), 0) << err;
    EXPECT_NE(out.find("trace hash "), std::string::npos) << out;
}

}  // namespace
