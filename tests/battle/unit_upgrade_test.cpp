// A tower replaced by its next level takes over state, timer and frags.
#include <gtest/gtest.h>

#include "UnitTestSupport.h"

namespace {

// Builds a level 1 bow, brings it into some state, then builds level 2 with the old tower as
// prototype and compares the two. The two descriptions differ in cocking time and in the mark
// their first frag level records, which shows whether a value came from the old tower or from the
// new description.
class UnitUpgrade : public UnitTest {
protected:
    void SetUp() override {
        UnitTest::SetUp();
        for (int level = 1; level <= 2; ++level) {
            const std::string mark = "level" + std::to_string(level);
            // Level N cocks for N seconds and records "levelN"; charge volume and delay are the
            // same for both.
            describe("towers/bow" + std::to_string(level) + ".xml",
                     "<unit name=\"bow\" unittype=\"tower\" level=\"" + std::to_string(level) + "\">" +
                         machineSection(kTowerTransitions, "<state_cocking duration=\"" +
                                                               std::to_string(level) +
                                                               "\"/><state_readyfire charge_volume=\"3\""
                                                               " delay=\"0.5\"/>") +
                         "<events><list name=\"fraglevel_1\"><record mark=\"" + mark +
                         "\"/></list></events></unit>");
        }
    }
    // A null prototype builds a tower that takes over nothing.
    IntrusivePtr<Unit> bow(int level, Unit* prototype = nullptr) {
        return build("towers/bow" + std::to_string(level) + ".xml", prototype);
    }
    static std::string state(const Unit& unit) { return unit.current_state()->get_string_name(); }
};

TEST_F(UnitUpgrade, TheNewLevelContinuesTheVolleyAndKeepsTheFrags) {
    auto old = bow(1);
    ASSERT_TRUE(old);
    auto target = unitFrom("<unit name=\"t\" unittype=\"creep\" health=\"1000\"/>", "t.xml");
    old->capture_targets({target});  // sleep -> cocking (1 s)
    // 1.2 s is past the 1 s of cocking, so the tower is already in readyfire with a timer running.
    for (int i = 0; i < 12; ++i) old->update(0.1f);
    ASSERT_EQ(state(*old), "readyfire");
    const float timer = old->getTimer();
    for (int i = 0; i < 60; ++i) old->incFrag();
    // Taking the journal also empties it, so the check after the upgrade sees new marks only.
    EXPECT_EQ(takeJournal(), (std::vector<std::string>{"level1"}));

    // The old tower is still held here, so its own values can be compared after the upgrade.
    auto next = bow(2, old.get());
    ASSERT_TRUE(next);
    EXPECT_EQ(state(*next), "readyfire");
    EXPECT_FLOAT_EQ(next->getTimer(), timer);
    EXPECT_EQ(next->getFrags(), 60);
    // The first frag level is reached again on the new tower, and only there.
    EXPECT_EQ(takeJournal(), (std::vector<std::string>{"level2"}));
    // The frags are copied, not moved.
    EXPECT_EQ(old->getFrags(), 60);
    // The next level keeps its own durations.
    EXPECT_FLOAT_EQ(next->getCockingDuration(), 2);
}

TEST_F(UnitUpgrade, AnAimingTowerKeepsAimingWithTheTimeAlreadySpent) {
    auto old = bow(1);
    auto target = unitFrom("<unit name=\"t\"/>", "t.xml");
    old->capture_targets({target});
    old->update(0.25f);
    ASSERT_EQ(state(*old), "cocking");
    // The timer counts down: 1 s less 0.25 s, both exact in binary.
    ASSERT_FLOAT_EQ(old->getTimer(), 0.75f);
    auto next = bow(2, old.get());
    ASSERT_TRUE(next);
    EXPECT_EQ(state(*next), "cocking");
    EXPECT_FLOAT_EQ(next->getTimer(), 0.75f);  // not its own 2 s
    EXPECT_EQ(next->getFrags(), 0);
}

TEST_F(UnitUpgrade, WithoutPrototypeTheTowerStartsFresh) {
    auto next = bow(2);
    ASSERT_TRUE(next);
    EXPECT_EQ(state(*next), "sleep");
    EXPECT_EQ(next->getFrags(), 0);
    EXPECT_TRUE(takeJournal().empty());
}

}  // namespace
