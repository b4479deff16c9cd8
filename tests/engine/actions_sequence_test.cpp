// Composite actions under large and zero frame times: nothing skipped, nothing twice,
// never a division by zero or an endless loop.
#include "actions_support.h"

namespace bw::testing {
namespace {

using Journal = std::vector<std::string>;

// One frame of 100 seconds covers a sequence of 1.5. The instants have no length: "b" is due at 1
// second, "c" and "d" both at 1.5, so each must run because its turn has come and not because time
// falls inside it. The move ends at 10 however far the frame overshoots.
TEST_F(ActionsTest, InstantsInASequenceFireOnceInOrderUnderOneLargeFrame) {
    Journal journal;
    auto node = runningNode();
    node->runAction(Sequence::create(note(journal, "a"), MoveBy::create(1, {10, 0}), note(journal, "b"),
                                     DelayTime::create(0.5f), note(journal, "c"), Hide::create(), note(journal, "d")));
    manager().update(100);
    EXPECT_EQ(journal, (Journal{"a", "b", "c", "d"}));
    EXPECT_FLOAT_EQ(node->getPositionX(), 10);
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    // Another long frame would add to the journal if the finished sequence were still held.
    manager().update(100);
    EXPECT_EQ(journal.size(), 4u);
}

// Each part the frame jumps over is started, given its final update and stopped.
TEST_F(ActionsTest, SequenceGivesSkippedPartsTheirEnd) {
    Journal journal;
    auto node = runningNode();
    node->runAction(Sequence::create(Probe::create("p1", 1, &journal), Probe::create("p2", 1, &journal),
                                     Probe::create("p3", 1, &journal)));
    // The first two parts use 2 of the 2.5 seconds, and the remaining 0.5 is passed on to p3 in
    // the same frame, which therefore reports half of its own second.
    manager().update(2.5f);
    EXPECT_EQ(journal, (Journal{"p1 start", "p1 update 1", "p1 stop", "p2 start", "p2 update 1", "p2 stop", "p3 start",
                                "p3 update 0.5"}));
    manager().update(0.5f);
    EXPECT_EQ(journal.back(), "p3 stop");
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, ZeroDurationActionsComplete) {
    struct Row {
        const char* name;
        // Takes the journal as an argument because each row is built inside the loop, against that
        // row's own fresh journal.
        std::function<IntrusivePtr<Action>(Journal&)> make;
        Journal expected;
    } rows[] = {
        {"sequence of instants", [](Journal& j) { return Sequence::create(note(j, "x"), note(j, "y")); }, {"x", "y"}},
        {"zero delay then call", [](Journal& j) { return Sequence::create(DelayTime::create(0), note(j, "x")); }, {"x"}},
        {"zero-length probe", [](Journal& j) { return Probe::create("p", 0, &j); }, {"p start", "p update 1", "p stop"}},
        {"repeat of an instant", [](Journal& j) { return Repeat::create(note(j, "r"), 3); }, {"r", "r", "r"}},
        {"spawn of instants", [](Journal& j) { return Spawn::create(note(j, "s"), note(j, "t")); }, {"s", "t"}},
        {"eased zero move", [](Journal& j) { return EaseIn::create(Sequence::create(MoveBy::create(0, {1, 0}), note(j, "e")), 2); },
         {"e"}},
    };
    for (auto& r : rows) {
        Journal journal;
        auto node = runningNode();
        node->runAction(r.make(journal));
        manager().update(0);  // even a frame of no time finishes them
        // The probe row shows the rule for a length of zero: the action gets a single update with
        // 1, its end, where elapsed time over duration would be 0 / 0. The eased row needs the
        // same, since its curve is fed the progress of a sequence without length.
        EXPECT_EQ(journal, r.expected) << r.name;
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << r.name;
    }
}

// Repetitions begin at 0, 1 and 2 seconds. The first frame of 0.5 reaches one of them, and the
// frame of 10 runs over the other two and the end at 3, so "go" is written three times and not
// once per second of the frame.
TEST_F(ActionsTest, RepeatRunsEveryRepetitionAFrameJumpsOver) {
    Journal journal;
    auto node = runningNode();
    node->runAction(Repeat::create(Sequence::create(note(journal, "go"), DelayTime::create(1)), 3));
    manager().update(0.5f);
    EXPECT_EQ(journal.size(), 1u);
    manager().update(10);
    EXPECT_EQ(journal, (Journal{"go", "go", "go"}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// Four frames of 0.25 put the short part at 0.5 and then 1 of its length. The last two frames
// belong to the delay alone: the short part must get no second final update and no second stop.
TEST_F(ActionsTest, SpawnFinishesShortPartsOnce) {
    Journal journal;
    auto node = runningNode();
    node->runAction(Spawn::create(Probe::create("short", 0.5f, &journal), DelayTime::create(1)));
    for (int i = 0; i < 4; ++i) manager().update(0.25f);
    EXPECT_EQ(journal, (Journal{"short start", "short update 0.5", "short update 1", "short stop"}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, RepeatForeverAsLastPartOfASequence) {
    Journal journal;
    auto node = runningNode();
    auto seq = Sequence::create(note(journal, "begin"), DelayTime::create(1),
                                RepeatForever::create(Sequence::create(note(journal, "tick"), DelayTime::create(1))));
    ASSERT_TRUE(seq);
    // One part without an end makes the whole sequence untimed, which is why it is still running
    // and not done at the end of the test.
    EXPECT_FALSE(seq->isTimed());
    node->runAction(seq);
    manager().update(0.5f);
    EXPECT_EQ(journal, (Journal{"begin"}));
    manager().update(0.5f);  // the delay is over: the endless part starts in the same frame
    EXPECT_EQ(journal, (Journal{"begin", "tick"}));
    manager().update(1);
    manager().update(3);  // one long frame catches up every cycle
    // Ticks come when a cycle begins, at 1, 2, 3, 4 and 5 seconds. The frames end at 0.5, 1, 2 and
    // 5, so the last one adds three ticks, including the cycle that begins exactly at its end.
    // With "begin" that makes 6 entries.
    EXPECT_EQ(journal.size(), 6u);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    EXPECT_FALSE(seq->isDone());
}

// A zero-length body cannot be repeated within one frame for ever: once per frame.
TEST_F(ActionsTest, RepeatForeverOfAnInstantRunsOncePerFrame) {
    int calls = 0;
    auto node = runningNode();
    node->runAction(RepeatForever::create(CallFunc::create([&calls] { ++calls; })));
    // Each frame has 5 seconds to spend and the body uses none of them, so repeating until the
    // time is used up would never return.
    for (int i = 0; i < 3; ++i) manager().update(5);
    EXPECT_EQ(calls, 3);
}

TEST_F(ActionsTest, RepeatForeverSurvivesAnAbsurdlyLongFrame) {
    int calls = 0;
    auto node = runningNode();
    node->runAction(RepeatForever::create(Sequence::create(CallFunc::create([&calls] { ++calls; }), DelayTime::create(0.001f))));
    // One million seconds of cycles lasting 0.001 ask for about a billion repetitions. The
    // catch-up within one frame must therefore be capped, yet the body still has to run.
    manager().update(1e6f);
    EXPECT_GT(calls, 0);
    EXPECT_LE(calls, 1001);
}

TEST_F(ActionsTest, PartsAfterAnEndlessPartAreDropped) {
    LogCapture logs;
    Journal journal;
    auto seq = Sequence::create(RepeatForever::create(DelayTime::create(1)), note(journal, "never"), note(journal, "never"));
    ASSERT_TRUE(seq);
    // Two parts follow the endless one, which matches the value looked for in the log. The
    // sequence is still created and runs what is left.
    EXPECT_TRUE(logs.contains("[2]"));
    auto node = runningNode();
    node->runAction(seq);
    manager().update(10);
    EXPECT_TRUE(journal.empty());
}

TEST_F(ActionsTest, NullPartsAreSkipped) {
    Journal journal;
    auto node = runningNode();
    // Nulls stand both first and in the middle, and the real parts keep their order. A list with
    // nothing but nulls is another matter: it yields no action at all, as the "empty spawn" row of
    // the next test shows.
    node->runAction(Sequence::create(
        std::vector<IntrusivePtr<Action>>{nullptr, note(journal, "a"), nullptr, note(journal, "b")}));
    manager().update(0);
    EXPECT_EQ(journal, (Journal{"a", "b"}));
}

TEST_F(ActionsTest, ActionsThatCannotWorkAreRefused) {
    std::vector<IntrusivePtr<SpriteFrame>> noFrames;
    // Makes a new endless action on each call, so the rows share none.
    auto endless = [] { return RepeatForever::create(DelayTime::create(1)); };
    struct Row {
        const char* name;
        // A function and not a ready result, so that create runs inside the loop, after the row's
        // log capture has been set up. Calling it while the table is built would log too early.
        std::function<bool()> isNull;
        const char* logged;  // the offending value as logged, or null when nothing is logged
    } rows[] = {
        {"blink zero times", [] { return !Blink::create(1, 0); }, "[0]"},
        {"blink negative times", [] { return !Blink::create(1, -3); }, "[-3]"},
        {"repeat zero times", [] { return !Repeat::create(DelayTime::create(1), 0); }, "[0]"},
        {"repeat negative times", [] { return !Repeat::create(DelayTime::create(1), -1); }, "[-1]"},
        {"repeat of endless", [&] { return !Repeat::create(endless(), 2); }, "[2]"},
        {"repeat forever of endless", [&] { return !RepeatForever::create(endless()); }, "[endless]"},
        {"animate without frames", [&] { return !Animate::create(Animation::create(noFrames, 0.1f).get()); }, "[0]"},
        {"animate of nothing", [] { return !Animate::create(nullptr); }, "[null]"},
        {"jump negative hops", [] { return !JumpBy::create(1, {}, 10, -1); }, "[-1]"},
        {"ease of endless", [&] { return !EaseSineIn::create(endless()); }, nullptr},
        {"empty sequence", [] { return !Sequence::create(std::vector<IntrusivePtr<Action>>{}); }, nullptr},
        {"empty spawn", [] { return !Spawn::create(std::vector<IntrusivePtr<Action>>{nullptr}); }, nullptr},
        {"repeat of nothing", [] { return !Repeat::create(nullptr, 3); }, nullptr},
    };
    for (const Row& r : rows) {
        // A new capture for each row: several rows look for the same text, such as "[0]", and an
        // earlier row's line must not satisfy a later one.
        LogCapture logs;
        EXPECT_TRUE(r.isNull()) << r.name;
        // For rows without a text the log is not looked at; only the null result is tested.
        if (r.logged) {
            EXPECT_TRUE(logs.contains(r.logged)) << r.name;
        }
    }
}

TEST_F(ActionsTest, InstantsActOnTheirSender) {
    auto parent = runningNode();
    auto child = Node::create();
    parent->addChild(child.get());
    Node* sender = nullptr;
    child->setVisible(false);
    // All three are instants, so one frame of no time runs them in order: shown, sender noted,
    // removed. The removal happens while the sequence is still being stepped, and the test's own
    // reference to the child keeps it readable afterwards.
    child->runAction(Sequence::create(Show::create(), CallFunc::create([&sender](Node* n) { sender = n; }), RemoveSelf::create()));
    manager().update(0);
    EXPECT_EQ(sender, child.get());
    EXPECT_TRUE(child->isVisible());
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

// With no parent there is nothing to leave, so the node is neither exited nor cleaned up and the
// sequence goes on to "after". Contrast CallbackRemovingItsOwnTarget, where a real removal cancels
// the later parts.
TEST_F(ActionsTest, RemoveSelfOnAParentlessNodeDoesNothing) {
    Journal journal;
    auto node = runningNode();
    node->runAction(Sequence::create(RemoveSelf::create(), note(journal, "after")));
    manager().update(0);
    EXPECT_EQ(journal, (Journal{"after"}));
    EXPECT_TRUE(node->isRunning());
}

}  // namespace
}  // namespace bw::testing
