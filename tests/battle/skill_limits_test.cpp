// How many units a medic heals per cycle, and how often timed events run.
#include <gtest/gtest.h>

#include "UnitTestSupport.h"

namespace {

// Tests two skills by stepping units through short fixed frames and looking at the outcome. The
// medic tests fill host.units with a healer and grunts, run one cycle and compare the grunts'
// health. The timed event tests count "beat" records in the journal and follow the owner's state
// from frame to frame. Units have to be told to move() before they are updated.
class SkillLimits : public UnitTest {
protected:
    // maxTargets is the whole attribute text, not a number, so an empty string leaves the
    // attribute out.
    IntrusivePtr<Unit> medic(const std::string& maxTargets) {
        return unitFrom("<unit name=\"shaman\" health=\"10\">" + machineSection(kCreepTransitions) +
                            "<skills><medic radius=\"200\" frequence=\"1\" duration=\"0.5\" health=\"10\""
                            " units=\"grunt\" " +
                            maxTargets + "/></skills></unit>",
                        "shaman.xml");
    }
    // The counter gives each grunt a description file of its own, while the unit name stays
    // "grunt", which the medic's units attribute selects.
    IntrusivePtr<Unit> grunt(float current, float x) {
        auto unit = unitFrom("<unit name=\"grunt\" health=\"100\"/>", "grunt" + std::to_string(++_files) + ".xml");
        unit->setCurrentHealth(current);
        unit->setPosition({x, 0});
        return unit;
    }
    // Runs the owner until its first heal has happened.
    static void untilFirstHeal(Unit& owner) {
        // Twenty steps of 0.1 make 2 s. That covers the 1 s wait and the 0.5 s duration but not a
        // second heal, which would show as 70 where 60 is expected.
        for (int frame = 0; frame < 20; ++frame) owner.update(0.1f);
    }
    int _files = 0;
};

struct LimitCase {
    const char* attribute;
    std::vector<float> expected;  // health of the grunts after one cycle, in board order
};

class MedicLimit : public SkillLimits, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(MedicLimit, HealsInBoardOrderUpToItsLimit) {
    const LimitCase& c = GetParam();
    auto m = medic(c.attribute);
    // A healthy grunt first: a limit of 0 must not end the scan there.
    auto healthy = grunt(100, 10);
    auto a = grunt(50, 20);
    auto b = grunt(50, 30);
    auto d = grunt(50, 40);
    // This order is the board order of the expected values. The medic stands in the list too, but
    // its name is not in its own units attribute.
    host.units = {m, healthy, a, b, d};
    m->move();
    untilFirstHeal(*m);
    const std::vector<float> health = {healthy->getCurrentHealth(), a->getCurrentHealth(), b->getCurrentHealth(),
                                       d->getCurrentHealth()};
    EXPECT_EQ(health, c.expected) << c.attribute;
}

// A grunt at full health does not use up the limit: with 2, the healthy one is passed over and the
// next two go from 50 to 60. Zero, a missing attribute and -1 all mean no limit.
INSTANTIATE_TEST_SUITE_P(SkillLimits, MedicLimit,
                         ::testing::Values(LimitCase{"maxtargets=\"2\"", {100, 60, 60, 50}},
                                           LimitCase{"maxtargets=\"1\"", {100, 60, 50, 50}},
                                           LimitCase{"maxtargets=\"0\"", {100, 60, 60, 60}},
                                           LimitCase{"", {100, 60, 60, 60}},
                                           LimitCase{"maxtargets=\"-1\"", {100, 60, 60, 60}}));

TEST_F(SkillLimits, TimedEventsWithoutFrequenceRunEveryFrame) {
    auto unit = unitFrom("<unit name=\"drummer\">" + machineSection(kCreepTransitions) +
                         "<skills><runeventsbytime frequence=\"0\"><eventlist>"
                         "<record mark=\"beat\"/></eventlist></runeventsbytime></skills></unit>");
    unit->move();
    // A period of 0 gives one run per frame, so seven frames leave seven records, however short
    // the frames are.
    for (int frame = 0; frame < 7; ++frame) unit->update(1.0f / 60);
    EXPECT_EQ(journalCount("beat"), 7u);
}

TEST_F(SkillLimits, TimedEventsCanHoldTheOwnerForTheirStopDuration) {
    auto unit = unitFrom("<unit name=\"drummer\">" + machineSection(kCreepTransitions) +
                         "<skills><runeventsbytime frequence=\"1\" stopunit=\"yes\" stopduration=\"0.5\" count=\"1\">"
                         "<eventlist><record mark=\"beat\"/></eventlist></runeventsbytime></skills></unit>");
    unit->move();
    std::vector<std::string> states;
    for (int frame = 0; frame < 20; ++frame) {
        unit->update(0.1f);
        // Entry i is the state after i + 1 steps: index 8 is 0.9 s, 10 is 1.1 s, 12 is 1.3 s and
        // 18 is 1.9 s. The frames right at the two switches are not checked, since sums of 0.1f
        // may fall on either side of them.
        states.push_back(unit->current_state()->get_string_name());
    }
    EXPECT_EQ(journalCount("beat"), 1u);
    // Waits 1 s walking, stands while the stop timer runs to 0.5, then walks on.
    EXPECT_EQ(states[8], "move");
    EXPECT_EQ(states[10], "stop");
    EXPECT_EQ(states[12], "stop");
    EXPECT_EQ(states[18], "move");
}

}  // namespace
