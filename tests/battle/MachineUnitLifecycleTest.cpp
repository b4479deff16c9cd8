// Death, revival, always-move and the machine's guard against looping content.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MachineTestSupport.h"
#include "engine/Log.h"

namespace {

const char* kCreepMachine = R"(
<machine_unit start_state="move">
  <transitions>
    <move die="death"/>
    <move stop="stop"/>
    <stop move="move"/>
    <stop die="death"/>
    <death stop="stop"/>
  </transitions>
  <params><state_death duration="%s"/></params>
</machine_unit>)";

std::string creepMachine(const char* deathDuration) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, kCreepMachine, deathDuration);
    return buffer;
}

struct DeathCase {
    const char* duration;
    float dt;
    int stopFrame;  // frame on which "death" is left
};

class DeathTest : public ::testing::TestWithParam<DeathCase> {};

TEST_P(DeathTest, DeathEndsOnItsFrameAndFinishesOnce) {
    const DeathCase& c = GetParam();
    RecordingMachine m;
    m.loadXml(creepMachine(c.duration));
    m.stop();
    m.die();
    ASSERT_EQ(m.current(), "death");
    EXPECT_EQ(m.countOf("die"), 1);
    int left = -1;
    for (int frame = 1; frame <= 100 && left < 0; ++frame) {
        m.run(1, c.dt);
        if (m.current() != "death") left = frame;
    }
    EXPECT_EQ(left, c.stopFrame);
    EXPECT_EQ(m.current(), "stop");
    m.run(5, c.dt);
    EXPECT_EQ(m.countOf("die_finish"), 1);
}

INSTANTIATE_TEST_SUITE_P(Machine, DeathTest,
                         ::testing::Values(DeathCase{"0", 0.1f, 1}, DeathCase{"0.5", 0.125f, 4},
                                           DeathCase{"1", 0.25f, 4}));

// A revived unit pushes "live" while "death" is being left. That event belongs to the
// state after death; handled against "death" itself it would either be lost or, with a
// "live" transition out of death, re-enter death's exit without end.
TEST(MachineLifecycle, EventPushedWhileLeavingDeathReachesTheNextState) {
    RecordingMachine m;
    m.add_event(100)->set_string_name("live");
    m.loadXml(R"(
<machine_unit start_state="stop">
  <transitions>
    <stop die="death"/>
    <death stop="stop"/>
    <death live="death"/>
    <stop live="sleep"/>
  </transitions>
  <params><state_death duration="0"/></params>
</machine_unit>)");
    m.onDieFinishExtra = [&] { m.push_event_by_name("live"); };
    m.die();
    m.run(1, 0.1f);
    EXPECT_EQ(m.current(), "sleep");
    EXPECT_EQ(m.countOf("die_finish"), 1);
    EXPECT_EQ(m.countOf("die"), 1);
}

// Content whose hooks keep switching (a wait state that sends "move" into itself) must
// come to rest instead of exhausting the stack.
TEST(MachineLifecycle, ContentThatSwitchesInALoopComesToRest) {
    RecordingMachine m;
    m.loadXml(R"(
<machine_unit start_state="sleep">
  <transitions>
    <sleep seetarget="waittarget"/>
    <waittarget move="waittarget"/>
  </transitions>
</machine_unit>)");
    m.onWaittargetExtra = [&] { m.move(); };
    bw::LogCapture log;
    m.capture_target(fakeUnit(1));
    EXPECT_EQ(m.current(), "waittarget");
    EXPECT_LT(m.countOf("waittarget"), 200);
    EXPECT_FALSE(log.lines().empty());
    // Still usable afterwards.
    m.onWaittargetExtra = nullptr;
    m.run(1, 0.1f);
    EXPECT_EQ(m.current(), "waittarget");
}

TEST(MachineLifecycle, AlwaysMoveWalksInEveryStateOncePerFrame) {
    struct Case {
        const char* state;
        int walksPerFrame;
    };
    for (const Case& c : {Case{"sleep", 1}, Case{"move", 1}, Case{"stop", 1}}) {
        RecordingMachine m;
        m.loadXml(std::string("<machine_unit start_state=\"") + c.state +
                  "\"><params><state_move alwaysmove=\"yes\"/></params></machine_unit>");
        ASSERT_TRUE(m.getAlwaysMove());
        m.run(3, 0.1f);
        EXPECT_EQ(m.countOf("move_update"), 3 * c.walksPerFrame) << c.state;
        // The flag reads false during the always-move walk and is set again afterwards.
        for (bool flag : m.alwaysMoveDuringMoveUpdate) EXPECT_FALSE(flag) << c.state;
        EXPECT_TRUE(m.getAlwaysMove());
    }
}

TEST(MachineLifecycle, MoveStateWalksOnlyWithoutAlwaysMove) {
    RecordingMachine m;
    m.loadXml("<machine_unit start_state=\"move\"/>");
    m.run(2, 0.25f);
    EXPECT_EQ(m.countOf("move_update"), 2);
    EXPECT_EQ(m.hooks.back(), (Hook{2, "move_update", 0.25f}));
}

TEST(MachineLifecycle, PushEventByNameIgnoresUnknownNames) {
    RecordingMachine m;
    m.loadXml(creepMachine("1"));
    bw::LogCapture log;
    m.push_event_by_name("explode");
    EXPECT_EQ(m.current(), "move");
    EXPECT_TRUE(log.contains("[explode]"));
    m.push_event_by_name("stop");
    EXPECT_EQ(m.current(), "stop");
}

TEST(MachineLifecycle, InitStartsInSleepAndRestartsThere) {
    RecordingMachine m;
    EXPECT_EQ(m.current(), "sleep");
    m.loadXml(creepMachine("1"));
    ASSERT_EQ(m.current(), "move");
    EXPECT_TRUE(m.init());
    EXPECT_EQ(m.current(), "sleep");
    // Nothing was added twice: the first "move" transition still leads where it did.
    m.start(MachineUnit::state_move);
    m.stop();
    EXPECT_EQ(m.current(), "stop");
}

TEST(MachineLifecycle, RestartingTheCurrentStateUsesTheLoadedDurations) {
    RecordingMachine m;
    m.start(MachineUnit::state_cocking);
    EXPECT_EQ(m.getTimer(), 0.0f);
    m.loadXml("<machine_unit><params><state_cocking duration=\"0.75\"/></params></machine_unit>");
    m.restart_current_state();
    EXPECT_EQ(m.current(), "cocking");
    EXPECT_EQ(m.getTimer(), 0.75f);
}

}  // namespace
