/*
 * Drives the scheduler by hand with chosen time steps and counts what fires, so no test depends on
 * the real clock. Timers and update functions belong to a target id, which is also the handle for
 * pausing and removing them, while functions for the main thread wait in a separate queue. Most
 * tests use a scheduler of their own; the last goes through the shared Director and has to reset
 * it.
 */
#include <gtest/gtest.h>

#include "engine/Director.h"
#include "engine/Scheduler.h"

using namespace bw;

namespace {

TEST(Scheduler, TimeScaleAppliesToUpdatesAndTimers) {
    Scheduler s;
    s.setTimeScale(2.0f);
    float total = 0;
    int fired = 0;
    uint32_t t = allocateTargetId();
    s.scheduleUpdate(t, 0, false, [&](float dt) { total += dt; });
    // Each update adds 0.25 × 2 = 0.5 s of scaled time, so the 1 s timer fires at every second
    // one: 5 times in 10.
    s.schedule([&](float) { ++fired; }, t, 1.0f, Scheduler::REPEAT_FOREVER, 0, false, "tick");
    for (int i = 0; i < 10; ++i) s.update(0.25f);  // 2.5 s of wall time, 5 s scaled
    EXPECT_FLOAT_EQ(total, 5.0f);
    EXPECT_EQ(fired, 5);
}

TEST(Scheduler, CatchUpFiresEachIntervalAndRespectsRepeat) {
    Scheduler s;
    uint32_t t = allocateTargetId();
    int fired = 0;
    // The repeat count of 2 comes on top of the first firing. One update of 1 s has room for about
    // ten intervals of 0.1 s, but the timer ends after the third and is forgotten.
    s.schedule([&](float) { ++fired; }, t, 0.1f, 2, 0, false, "x");  // 3 firings in all
    s.update(1.0f);
    EXPECT_EQ(fired, 3);
    EXPECT_FALSE(s.isScheduled("x", t));
}

TEST(Scheduler, UnscheduleInsideOwnCallbackStopsCatchUp) {
    Scheduler s;
    uint32_t t = allocateTargetId();
    int fired = 0;
    s.schedule(
        [&](float) {
            ++fired;
            s.unschedule("x", t);
        },
        t, 0.1f, Scheduler::REPEAT_FOREVER, 0, false, "x");
    s.update(1.0f);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(s.isScheduled("x", t));
}

TEST(Scheduler, AddingAndRemovingTimersInsideCallbacksIsSafe) {
    Scheduler s;
    uint32_t a = allocateTargetId(), b = allocateTargetId();
    std::vector<std::string> log;
    s.schedule(
        [&](float) {
            log.push_back("a");
            s.unscheduleAllForTarget(b);
            s.scheduleOnce([&](float) { log.push_back("late"); }, a, 0, "late");
        },
        a, 0, 0, 0, false, "a");
    // This timer would fire at each update, but the callback of a, scheduled earlier, removes it
    // before its turn, so no "b" is logged.
    s.schedule([&](float) { log.push_back("b"); }, b, 0, Scheduler::REPEAT_FOREVER, 0, false, "b");
    s.update(0.1f);
    s.update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "late"}));
}

TEST(Scheduler, OnceWithDelayAndPausedTargets) {
    Scheduler s;
    uint32_t t = allocateTargetId();
    int fired = 0;
    s.scheduleOnce([&](float) { ++fired; }, t, 0.5f, "once");
    // Time that passes while the target is paused does not count towards the delay: after
    // resuming, 0.4 s is still short of 0.5 s, and 0.4 + 0.2 = 0.6 s passes it.
    s.pauseTarget(t);
    s.update(1.0f);
    EXPECT_EQ(fired, 0);
    s.resumeTarget(t);
    s.update(0.4f);
    EXPECT_EQ(fired, 0);
    s.update(0.2f);
    EXPECT_EQ(fired, 1);
    s.update(1.0f);
    EXPECT_EQ(fired, 1);
}

TEST(Scheduler, UpdatePriorityOrder) {
    Scheduler s;
    std::vector<int> order;
    uint32_t a = allocateTargetId(), b = allocateTargetId(), c = allocateTargetId();
    s.scheduleUpdate(a, 5, false, [&](float) { order.push_back(5); });
    s.scheduleUpdate(b, -1, false, [&](float) { order.push_back(-1); });
    s.scheduleUpdate(c, 0, false, [&](float) { order.push_back(0); });
    s.update(0.1f);
    EXPECT_EQ(order, (std::vector<int>{-1, 0, 5}));
}

TEST(Scheduler, MainThreadQueueRunsOnALaterStep) {
    Scheduler s;
    std::vector<int> ran;
    s.performFunctionInMainThread([&] {
        ran.push_back(1);
        // Queued from inside a running function, this one waits for the next update, so a function
        // that queues itself again cannot hold up the current one.
        s.performFunctionInMainThread([&] { ran.push_back(2); });
    });
    EXPECT_TRUE(ran.empty());
    s.update(0);
    EXPECT_EQ(ran, (std::vector<int>{1}));
    s.update(0);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

TEST(Scheduler, NodeTimersPauseWhileNotRunning) {
    Director::instance().reset();
    auto scene = Scene::create();
    auto n = Node::create();
    int ticks = 0;
    n->schedule([&](float) { ++ticks; }, 0, "tick");
    Director::instance().getScheduler().update(0.1f);
    EXPECT_EQ(ticks, 0) << "not running yet";
    scene->addChild(n.get());
    Director::instance().runWithScene(scene.get());
    Director::instance().step(0.1f);
    EXPECT_EQ(ticks, 1);
    // The handle n keeps the node alive after removal, so it can still be asked about its timer.
    n->removeFromParent();  // cleanup unschedules
    Director::instance().step(0.1f);
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(n->isScheduled("tick"));
    Director::instance().reset();
}

}  // namespace
