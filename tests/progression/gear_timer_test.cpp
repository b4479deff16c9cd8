// Gear timers on the wall clock: normal runs, a clock set back, an unreadable clock.
#include <gtest/gtest.h>

#include <vector>

#include "GearTestSupport.h"
#include "engine/Director.h"

namespace {

// Tests move the clock first and then call tick(), because the expectations read what the last
// inventory update left behind.
class GearTimer : public GearFixture {
protected:
    // A power item upgrading from level 2: 120 s.
    GearItemPtr upgrading() {
        GearItemPtr item = inventory().add("power", 2);
        inventory().add("power", 2);
        inventory().upgrade(item);
        return item;
    }
    void tick() { inventory().update(1); }
};

TEST_F(GearTimer, RemainingFollowsTheClockAndObserversHearIt) {
    GearItemPtr item = upgrading();
    std::vector<float> heard;
    item->timeObservers.add(7, [&](float remaining) { heard.push_back(remaining); });
    clock.advance(20);
    tick();
    clock.advance(100);
    tick();
    EXPECT_EQ(heard, (std::vector<float>{100.f, 0.f}));
    EXPECT_EQ(item->getState(), GearItem::Idle);
    EXPECT_EQ(item->getDuration(), 0);
}

TEST_F(GearTimer, ClockSetBackKeepsTheProgressMade) {
    const struct {
        const char* what;
        int64_t back;
    } cases[] = {{"a little", 10}, {"before the start", 5000}, {"a year", 365LL * 24 * 3600}};
    // The cases share one inventory, so each one sets the clock to kStart and clears the items
    // before it starts a new 120 s timer.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clock.set(kStart);
        inventory().clear();
        GearItemPtr item = upgrading();
        clock.advance(30);
        tick();
        ASSERT_EQ(item->getTime(), 90.f);
        // At 30 s the timer has 90 s left. Going back 5000 s puts the clock 4970 s before the
        // start, where start plus 120 minus now would give 5090.
        clock.advance(-c.back);
        tick();
        EXPECT_EQ(item->getTime(), 90.f);  // never longer than before, never above 120
        // Counting goes on from the new reading: 90 - 89 leaves 1, and one more second ends the
        // timer.
        clock.advance(89);
        tick();
        EXPECT_EQ(item->getTime(), 1.f);
        clock.advance(1);
        tick();
        EXPECT_EQ(item->getState(), GearItem::Idle);
    }
}

TEST_F(GearTimer, ClockSetBackAcrossARestart) {
    GearItemPtr item = upgrading();
    const int id = item->getID();
    clock.advance(50);
    tick();  // 70 s left, saved at the restart below
    inventory().flush();
    // The clock goes back a day between the save and the load, so the 70 s cannot come from
    // comparing the new reading with the start.
    clock.set(kStart - 86400);
    restart();
    GearItemPtr loaded = inventory().get(id);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->getState(), GearItem::Upgrading);
    EXPECT_EQ(loaded->getTime(), 70.f);
}

TEST_F(GearTimer, ClockJumpingForwardEndsTheTimerOnce) {
    GearItemPtr item = upgrading();
    int finished = 0;
    inventory().observers.add(9, [&] { ++finished; });
    clock.advance(1'000'000);
    tick();
    tick();
    // The observer refers to the local counter, so it is taken off before the counter goes out of
    // scope.
    inventory().observers.remove(9);
    EXPECT_EQ(item->getState(), GearItem::Idle);
    EXPECT_EQ(item->getTime(), 0.f);
    EXPECT_EQ(finished, 1);
}

TEST_F(GearTimer, UnreadableClockLeavesTimersAlone) {
    GearItemPtr item = upgrading();
    clock.advance(40);
    tick();
    clock.fail();
    tick();
    EXPECT_EQ(item->getTime(), 80.f);
    EXPECT_EQ(item->getState(), GearItem::Upgrading);
    // This is exactly 120 s after the start, so the stretch without a readable clock still counts.
    clock.set(kStart + 120);
    tick();
    EXPECT_EQ(item->getState(), GearItem::Idle);
}

TEST_F(GearTimer, ScheduledOncePerSecond) {
    GearItemPtr item = upgrading();
    clock.advance(120);
    // No tick() here: the scheduler itself must run the inventory's update, and 1.01 s takes it
    // just past one second.
    bw::Director::instance().getScheduler().update(1.01f);
    EXPECT_EQ(item->getState(), GearItem::Idle);
}

}  // namespace
