// The firing cycle of the behaviour machine: volleys, targets, timed states.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MachineTestSupport.h"

namespace {

// A null havetarget leaves the attribute out, so the machine's own default is tested rather than a
// written value. The fixed 10 s for charging and waittarget outlasts the runs made on this section
// (at most 20 frames of 0.1 s), so a machine that leaves the volley stays where it went.
std::string readyfireSection(int volume, float delay, const char* havetarget) {
    std::string params = "<state_readyfire charge_volume=\"" + std::to_string(volume) + "\" delay=\"" +
                         std::to_string(delay) + "\"" +
                         (havetarget ? std::string(" havetarget=\"") + havetarget + "\"" : std::string()) + "/>";
    return std::string("<machine_unit start_state=\"readyfire\">") + kReferenceCycle + "<params>" + params +
           "<state_charging duration=\"10\"/><state_waittarget duration=\"10\"/></params></machine_unit>";
}

// Frames are 0.1 s long and counted from 1. The first shot leaves on frame 1 whatever the delay;
// later ones fall on multiples of it. Three shots 0.5 s apart go at frames 1, 5 and 10, and the
// volley ends one more delay later, on frame 15.
struct VolleyCase {
    const char* name;
    int volume;
    float delay;
    const char* havetarget;  // null: attribute absent
    bool withTarget;
    int frames;
    std::vector<int> shotFrames;
    int chargeFrame;     // frame "charging" was entered, -1 for never
    int waittargetFrame; // frame "waittarget" was entered, -1 for never
};

class VolleyTest : public ::testing::TestWithParam<VolleyCase> {};

TEST_P(VolleyTest, ShotsAndEndOfVolleyLeaveOnTheirFrames) {
    const VolleyCase& c = GetParam();
    RecordingMachine m;
    m.loadXml(readyfireSection(c.volume, c.delay, c.havetarget));
    ASSERT_EQ(m.current(), "readyfire");
    // Captured before any frame runs, so the first frame already decides between shooting and
    // waiting.
    if (c.withTarget) m.capture_target(fakeUnit(1));
    ASSERT_EQ(m.current(), "readyfire");  // "seetarget" has no transition out of readyfire

    m.run(c.frames, 0.1f);

    EXPECT_EQ(m.shotFrames, c.shotFrames);
    EXPECT_EQ(m.firstFrameOf("charging"), c.chargeFrame);
    EXPECT_EQ(m.firstFrameOf("waittarget"), c.waittargetFrame);
}

// With no delay the machine still does one thing per frame: the single shot takes frame 1 and
// "charge" follows on frame 2. An empty volley has nothing to fire and charges on frame 1. A
// missing target sends the machine to waittarget on frame 1, unless havetarget is "no".
INSTANTIATE_TEST_SUITE_P(
    Machine, VolleyTest,
    ::testing::Values(
        VolleyCase{"ThreeShotsHalfSecondApart", 3, 0.5f, nullptr, true, 20, {1, 5, 10}, 15, -1},
        VolleyCase{"SingleShotNoDelay", 1, 0.0f, nullptr, true, 5, {1}, 2, -1},
        VolleyCase{"EmptyVolleyChargesAtOnce", 0, 0.5f, nullptr, true, 5, {}, 1, -1},
        VolleyCase{"WithoutTargetHavetargetNoStillFires", 3, 0.5f, "no", false, 20, {1, 5, 10}, 15, -1},
        VolleyCase{"WithoutTargetWaits", 3, 0.5f, nullptr, false, 5, {}, -1, 1},
        VolleyCase{"WithoutTargetHavetargetYesWaits", 3, 0.5f, "yes", false, 5, {}, -1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MachineFiring, ShotsAreNumberedFromZeroWithinEachVolley) {
    RecordingMachine m;
    m.loadXml(readyfireSection(2, 0.0f, nullptr));
    m.capture_target(fakeUnit(1));
    // Two frames fire both shots. The volley's end would take a third, so the count is read before
    // charging can refill it.
    m.run(2, 0.1f);
    std::vector<float> indices;
    for (const Hook& h : m.hooks)
        if (h.name == "shoot") indices.push_back(h.value);
    // Hooks keep their value as a float, hence the float indices.
    EXPECT_EQ(indices, (std::vector<float>{0, 1}));
    EXPECT_EQ(m.getChargesLeft(), 0);
}

TEST(MachineFiring, TargetGoneMidVolleyEndsTheVolleyOnTheNextFrame) {
    RecordingMachine m;
    m.loadXml(readyfireSection(3, 0.5f, nullptr));
    Unit* target = fakeUnit(1);
    m.capture_target(target);
    // Stops between shots: the second is not due until frame 5.
    m.run(3, 0.1f);
    ASSERT_EQ(m.shotFrames, std::vector<int>{1});

    // The target's unit leaves the battle; the board tells every machine.
    m.forget_target(target);
    EXPECT_EQ(m.captured_target(), nullptr);
    EXPECT_EQ(m.current(), "readyfire");  // no event of its own
    // The lost target is noticed by the frame update, here frame 4, and not by forget_target
    // itself.
    m.run(1, 0.1f);
    EXPECT_EQ(m.current(), "waittarget");
    EXPECT_EQ(m.firstFrameOf("waittarget"), 4);
    // Runs to frame 14, past frames 5 and 10 where the remaining shots would have been due.
    m.run(10, 0.1f);
    EXPECT_EQ(m.shotFrames, std::vector<int>{1});
}

TEST(MachineFiring, ForgettingAnotherUnitKeepsTheTarget) {
    RecordingMachine m;
    m.loadXml(readyfireSection(3, 0.5f, nullptr));
    m.capture_target(fakeUnit(1));
    m.forget_target(fakeUnit(2));
    EXPECT_EQ(m.captured_target(), fakeUnit(1));
}

TEST(MachineFiring, NewTargetInWaittargetReentersReadyfireBeforeItIsStored) {
    RecordingMachine m;
    m.loadXml(std::string("<machine_unit start_state=\"waittarget\">") + kReferenceCycle +
              "<params><state_waittarget duration=\"5\"/></params></machine_unit>");
    ASSERT_EQ(m.current(), "waittarget");
    Unit* target = fakeUnit(3);
    m.capture_target(target);
    EXPECT_EQ(m.current(), "readyfire");
    // The event is pushed before the pointer is stored, so a hook run on entering readyfire still
    // sees the previous target, here none.
    EXPECT_EQ(m.targetOnReadyfire, nullptr);
    EXPECT_EQ(m.captured_target(), target);
}

// Unlike forget_target, which only clears the pointer, capturing null pushes an event, so the
// state changes inside the call with no frame run.
TEST(MachineFiring, CapturingNoTargetPushesNotargetAtOnce) {
    RecordingMachine m;
    m.loadXml(readyfireSection(3, 0.5f, nullptr));
    m.capture_target(fakeUnit(1));
    m.run(1, 0.1f);
    m.capture_target(nullptr);
    EXPECT_EQ(m.current(), "waittarget");
}

// The whole reference cycle with real durations: aim, one volley, reload, wait, relax, sleep.
TEST(MachineFiring, ReferenceCycleRunsThroughAllStates) {
    RecordingMachine m;
    // Without a start_state the machine begins in sleep, which "seetarget" leaves for cocking.
    m.loadXml(std::string("<machine_unit>") + kReferenceCycle +
              "<params><state_cocking duration=\"0.3\"/><state_readyfire charge_volume=\"1\"/>"
              "<state_charging duration=\"0.2\"/><state_waittarget duration=\"0.2\"/>"
              "<state_relaxation duration=\"0.2\"/></params></machine_unit>");
    m.capture_target(fakeUnit(1));
    EXPECT_EQ(m.current(), "cocking");
    m.run(3, 0.1f);  // cocking expires on frame 3
    EXPECT_EQ(m.current(), "readyfire");
    m.run(1, 0.1f);  // the shot
    m.run(1, 0.1f);  // volley exhausted
    EXPECT_EQ(m.current(), "charging");
    m.run(2, 0.1f);
    EXPECT_EQ(m.current(), "waittarget");
    // The cycle has no "notarget" transition out of waittarget, so this call changes no state; the
    // wait has to run out and push "relax".
    m.capture_target(nullptr);
    m.run(2, 0.1f);
    EXPECT_EQ(m.current(), "relaxation");
    m.run(2, 0.1f);
    EXPECT_EQ(m.current(), "sleep");
    // Frames 1 to 3 aim, so the one shot falls on frame 4.
    EXPECT_EQ(m.shotFrames, std::vector<int>{4});
}

// A zero duration still costs one frame: the state is left on frame 1, not on entry. Otherwise the
// frame is duration over dt, such as 0.2 s at 0.05 s giving frame 4.
struct TimedCase {
    const char* state;
    const char* durationElement;
    float duration;
    float dt;
    const char* expectNext;
    int expiryFrame;  // frame on which the state is left
};

class TimedStateTest : public ::testing::TestWithParam<TimedCase> {};

// Each timed state is left on the frame its timer reaches the 1/120 s threshold, so a
// duration of whole frames does not slip a frame on float rounding.
TEST_P(TimedStateTest, ExpiresOnItsFrame) {
    const TimedCase& c = GetParam();
    RecordingMachine m;
    // No target is captured in this test, so havetarget="no" lets the cocking cases rest in
    // readyfire instead of moving on to waittarget for lack of one.
    m.loadXml(std::string("<machine_unit start_state=\"") + c.state + "\">" + kReferenceCycle + "<params><" +
              c.durationElement + " duration=\"" + std::to_string(c.duration) +
              "\"/><state_readyfire charge_volume=\"1\" havetarget=\"no\"/></params></machine_unit>");
    ASSERT_EQ(m.current(), c.state);
    int left = -1;
    // The cap keeps a state that never expires from hanging the test; left then stays -1 and the
    // check below fails.
    for (int frame = 1; frame <= 200 && left < 0; ++frame) {
        m.run(1, c.dt);
        if (m.current() != c.state) left = frame;
    }
    EXPECT_EQ(left, c.expiryFrame);
    EXPECT_EQ(m.current(), c.expectNext);
}

INSTANTIATE_TEST_SUITE_P(
    Machine, TimedStateTest,
    ::testing::Values(TimedCase{"cocking", "state_cocking", 0.5f, 0.1f, "readyfire", 5},
                      TimedCase{"cocking", "state_cocking", 0.0f, 0.1f, "readyfire", 1},
                      TimedCase{"charging", "state_charging", 0.0f, 0.1f, "waittarget", 1},
                      TimedCase{"charging", "state_charging", 1.0f, 1.0f / 60, "waittarget", 60},
                      TimedCase{"waittarget", "state_waittarget", 0.3f, 0.1f, "relaxation", 3},
                      TimedCase{"relaxation", "state_relaxation", 0.2f, 0.05f, "sleep", 4}),
    [](const auto& info) {
        // State and frame together form the test name, so two cases sharing both would clash.
        return std::string(info.param.state) + "_" + std::to_string(info.param.expiryFrame);
    });

TEST(MachineFiring, ChargingRefillsTheVolley) {
    RecordingMachine m;
    m.loadXml(std::string("<machine_unit start_state=\"readyfire\">") + kReferenceCycle +
              "<params><state_readyfire charge_volume=\"2\"/><state_charging duration=\"0\"/>"
              "<state_waittarget duration=\"5\"/></params></machine_unit>");
    m.capture_target(fakeUnit(1));
    // No delay is given, so the shots take frames 1 and 2 and "charge" comes on frame 3.
    m.run(3, 0.1f);  // two shots, then "charge"
    ASSERT_EQ(m.current(), "charging");
    // Entering charging does not refill the volley; the charges are back once the state has been
    // left, one frame later.
    EXPECT_EQ(m.getChargesLeft(), 0);
    m.run(1, 0.1f);
    EXPECT_EQ(m.current(), "waittarget");
    EXPECT_EQ(m.getChargesLeft(), 2);
}

}  // namespace
