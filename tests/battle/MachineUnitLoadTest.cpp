// Reading the "machine_unit" section: transitions, start state and parameters.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "MachineTestSupport.h"
#include "engine/Log.h"

namespace {

// One row pairs a small document with a single pushed event. The state is compared both before and
// after the push, so a failure shows whether the start state or the transition was wrong.
struct TransitionCase {
    const char* name;
    const char* transitions;
    const char* startState;  // "" for none
    const char* expectStart;
    int eventToPush;
    const char* expectAfter;
    const char* expectLog;  // fragment, "" for no log line
};

class TransitionLoadTest : public ::testing::TestWithParam<TransitionCase> {};

TEST_P(TransitionLoadTest, LoadsAsDeclared) {
    const TransitionCase& c = GetParam();
    RecordingMachine m;
    bw::LogCapture log;
    // The attribute is written even for an empty startState, so those rows load start_state=""
    // rather than a document without the attribute.
    m.loadXml(std::string("<machine_unit start_state=\"") + c.startState + "\"><transitions>" + c.transitions +
              "</transitions></machine_unit>");
    EXPECT_EQ(m.current(), c.expectStart);
    m.push_event(c.eventToPush);
    EXPECT_EQ(m.current(), c.expectAfter);
    // The capture spans the load and the push, so a row with an empty expectLog also demands that
    // an event without a matching transition passes silently, as event_move does in
    // OnlyTheFirstAttributeCounts.
    if (*c.expectLog)
        EXPECT_TRUE(log.contains(c.expectLog)) << "log lacks " << c.expectLog;
    else
        EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

// Rows with an unknown name expect two things: the entry adds no transition, so the machine stays
// in sleep, and the log shows the bad name in brackets. DuplicateKeepsTheFirst pushes seetarget
// and expects cocking, since a second entry for the same state and event must not replace the
// first.
INSTANTIATE_TEST_SUITE_P(
    Machine, TransitionLoadTest,
    ::testing::Values(
        TransitionCase{"Plain", "<sleep seetarget=\"cocking\"/>", "", "sleep", MachineUnit::event_seetarget,
                       "cocking", ""},
        TransitionCase{"OnlyTheFirstAttributeCounts", "<sleep seetarget=\"cocking\" move=\"move\"/>", "", "sleep",
                       MachineUnit::event_move, "sleep", ""},
        TransitionCase{"FirstAttributeOfSeveral", "<sleep seetarget=\"cocking\" move=\"move\"/>", "", "sleep",
                       MachineUnit::event_seetarget, "cocking", ""},
        TransitionCase{"DuplicateKeepsTheFirst", "<sleep seetarget=\"cocking\"/><sleep seetarget=\"move\"/>", "",
                       "sleep", MachineUnit::event_seetarget, "cocking", ""},
        TransitionCase{"SeveralEventsOutOfOneState", "<sleep seetarget=\"cocking\"/><sleep move=\"move\"/>", "",
                       "sleep", MachineUnit::event_move, "move", ""},
        TransitionCase{"UnknownSourceState", "<sleeping seetarget=\"cocking\"/>", "", "sleep",
                       MachineUnit::event_seetarget, "sleep", "[sleeping]"},
        TransitionCase{"UnknownEvent", "<sleep spotted=\"cocking\"/>", "", "sleep", MachineUnit::event_seetarget,
                       "sleep", "[spotted]"},
        TransitionCase{"UnknownTargetState", "<sleep seetarget=\"aiming\"/>", "", "sleep",
                       MachineUnit::event_seetarget, "sleep", "[aiming]"},
        TransitionCase{"NoAttribute", "<sleep/>", "", "sleep", MachineUnit::event_seetarget, "sleep", "[sleep]"},
        TransitionCase{"StartState", "<move stop=\"stop\"/>", "move", "move", MachineUnit::event_stop, "stop", ""},
        TransitionCase{"UnknownStartStateKeepsSleep", "<sleep move=\"move\"/>", "walking", "sleep",
                       MachineUnit::event_move, "move", "[walking]"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MachineLoad, StartStateRunsItsActivationAfterTheParams) {
    RecordingMachine m;
    // The params come after "start_state" in the document, yet are read first.
    m.loadXml("<machine_unit start_state=\"cocking\"><params><state_cocking duration=\"0.4\"/></params>"
              "</machine_unit>");
    EXPECT_EQ(m.current(), "cocking");
    // The last recorded hook must carry 0.4, which it can do only if the cocking duration was
    // already stored when the start state was activated.
    EXPECT_EQ(m.hooks.back(), (Hook{0, "cocking", 0.4f}));
}

TEST(MachineLoad, OtherChildrenGoToLoadOther) {
    // The override replaces the base handling and notes just the element names, in the order the
    // loader hands them over.
    struct Counting : RecordingMachine {
        std::vector<std::string> others;
        void load_other(const pugi::xml_node& node) override { others.push_back(node.name()); }
    } m;
    m.loadXml("<machine_unit><extra/><transitions/><params/><more/></machine_unit>");
    // The loader consumes transitions and params itself, so the two remaining children arrive here
    // in document order even with the known sections between them.
    EXPECT_EQ(m.others, (std::vector<std::string>{"extra", "more"}));
}

// What one params section leaves in every field.
struct Fields {
    // A read of charge_volume="4" is expected to fill both numbers with 4, and a reset brings both
    // back to 0.
    int chargeVolume, chargesLeft;
    float shotDelay;
    bool needsTarget;
    float waitTarget, cocking, charging, relaxation, death;
    bool alwaysMove;
    bool operator==(const Fields&) const = default;
};

// The values are matched to Fields by position. Most neighbours are floats, so two getters in the
// wrong order would still compile and give misleading comparisons.
Fields fieldsOf(const MachineUnit& m) {
    return {m.getChargeVolume(),       m.getChargesLeft(),      m.getShotDelay(),       m.getNeedsTarget(),
            m.getWaitTargetDuration(), m.getCockingDuration(),  m.getChargingDuration(),
            m.getRelaxationDuration(), m.getDeathDuration(),    m.getAlwaysMove()};
}

// GoogleTest finds this overload through the namespace of Fields and uses it in failure messages;
// without it a mismatch would be printed as raw bytes.
void PrintTo(const Fields& f, std::ostream* os) {
    *os << "{volume " << f.chargeVolume << ", left " << f.chargesLeft << ", delay " << f.shotDelay << ", target "
        << f.needsTarget << ", wait " << f.waitTarget << ", cock " << f.cocking << ", charge " << f.charging
        << ", relax " << f.relaxation << ", death " << f.death << ", always " << f.alwaysMove << "}";
}

// Each value differs from its default, so a field that a later read forgets to reset shows up. The
// six float values also differ from one another, which exposes swapped fields, and they are exact
// in binary, so comparing with == is sound.
const char* kFullParams = R"(<params>
  <state_readyfire charge_volume="4" delay="0.25" havetarget="no"/>
  <state_waittarget duration="1.5"/>
  <state_cocking duration="0.5"/>
  <state_charging duration="2"/>
  <state_relaxation duration="3"/>
  <state_death duration="0.75"/>
  <state_move alwaysmove="yes"/>
</params>)";

// The order is that of Fields: volume 4, left 4, delay 0.25, then false from havetarget="no", the
// five durations, and true from alwaysmove="yes".
const Fields kFullFields{4, 4, 0.25f, false, 1.5f, 0.5f, 2.0f, 3.0f, 0.75f, true};
// Every field at its default after reading a params section; needs-target defaults to true.
const Fields kDefaults{0, 0, 0.0f, true, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, false};

struct ParamsCase {
    const char* name;
    const char* second;  // params section read after kFullParams
    Fields expect;
};

class ParamsTest : public ::testing::TestWithParam<ParamsCase> {};

// One machine reads two documents in turn, so the second result shows what survives from the
// first.
TEST_P(ParamsTest, EveryReadOverwritesEveryField) {
    const ParamsCase& c = GetParam();
    RecordingMachine m;
    m.loadXml(std::string("<machine_unit>") + kFullParams + "</machine_unit>");
    // Stopping here matters: a machine that had read nothing could still match kDefaults below,
    // and the reset rows would pass without proving anything.
    ASSERT_EQ(fieldsOf(m), kFullFields);
    m.loadXml(std::string("<machine_unit>") + c.second + "</machine_unit>");
    EXPECT_EQ(fieldsOf(m), c.expect);
}

// The presence of a params section triggers the reset, not the values inside it: an empty one
// gives kDefaults, while a document with just transitions leaves kFullFields in place. A number
// with trailing text counts as malformed as a whole, so "0.2s" gives 0 and not 0.2.
INSTANTIATE_TEST_SUITE_P(
    Machine, ParamsTest,
    ::testing::Values(
        ParamsCase{"EmptySectionResetsAll", "<params/>", kDefaults},
        ParamsCase{"ElementsWithoutAttributes",
                   "<params><state_readyfire/><state_cocking/><state_move/></params>", kDefaults},
        ParamsCase{"OneValueKeepsOnlyThat", "<params><state_cocking duration=\"0.1\"/></params>",
                   Fields{0, 0, 0.0f, true, 0.0f, 0.1f, 0.0f, 0.0f, 0.0f, false}},
        ParamsCase{"MalformedNumbersGiveDefaults",
                   "<params><state_readyfire charge_volume=\"three\" delay=\"0.2s\"/>"
                   "<state_death duration=\"nan\"/></params>",
                   kDefaults},
        ParamsCase{"NoParamsSectionChangesNothing", "<transitions/>", kFullFields}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MachineLoad, MalformedNumberIsLoggedWithItsValue) {
    RecordingMachine m;
    bw::LogCapture log;
    m.loadXml("<machine_unit><params><state_readyfire charge_volume=\"3x\"/></params></machine_unit>");
    EXPECT_TRUE(log.contains("[3x]"));
    // One bad value must give exactly one line, so the parameters that are simply absent from this
    // section may not log anything.
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(m.getChargeVolume(), 0);
}

// The text "1..2" stands for a number drawn from the range, with 1 included and 2 excluded. The
// test does not seed the generator, so it checks the bounds and not a particular value.
TEST(MachineLoad, RandomRangeIsAcceptedAsANumber) {
    RecordingMachine m;
    bw::LogCapture log;
    m.loadXml("<machine_unit><params><state_cocking duration=\"1..2\"/></params></machine_unit>");
    EXPECT_TRUE(log.lines().empty());
    EXPECT_GE(m.getCockingDuration(), 1.0f);
    EXPECT_LT(m.getCockingDuration(), 2.0f);
}

}  // namespace
