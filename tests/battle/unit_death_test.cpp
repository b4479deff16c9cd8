// The death sequence, pair units, walking, stopping, waiting and route triggers.
#include <gtest/gtest.h>

#include "UnitTestSupport.h"
#include "battle/UnitHealthBar.h"

namespace {

// Drives single units through stop, die, move, capture_targets and clear, and checks them from
// outside: the name of the current state, the health, the journal of events and the calls that
// reach the test host. One journal is shared by the units of a test; takeJournal() returns it and
// empties it, so a check sees what happened since the previous one. A death has two steps: kill()
// starts it, and update() has to run through the death duration before the host hears of it.
class UnitDeath : public UnitTest {
protected:
    // The extra text goes into the opening tag, so it must hold attributes such as pairunitname.
    // The file is named after the unit, so walkers of one test need different names.
    IntrusivePtr<Unit> walker(const std::string& name, float deathDuration, const std::string& extra = "") {
        return unitFrom("<unit name=\"" + name + "\" unittype=\"creep\" health=\"50\" " + extra + ">" +
                            machineSection(kCreepTransitions,
                                           "<state_death duration=\"" + std::to_string(deathDuration) + "\"/>") +
                            recordingEvents({"on_move", "on_stop", "on_die", "on_die_finish"}) + "</unit>",
                        name + ".xml");
    }
    // What the board does with a unit whose health ran out.
    static void kill(Unit& unit) {
        // The order matters: the machine has to reach death on stop followed by die, the same
        // sequence the unit lint demands of a state.
        unit.stop();
        unit.die();
    }
    static std::string state(const Unit& unit) { return unit.current_state()->get_string_name(); }
};

TEST_F(UnitDeath, TheDeathSequenceRunsItsEventsOnceAndHandsTheUnitToTheBattle) {
    auto unit = walker("grunt", 0.5f);
    auto tower = unitFrom("<unit name=\"gun\" unittype=\"tower\"/>", "gun.xml");
    unit->move();
    unit->applyDamage(tower.get(), 1.0f);  // a harmless hit: the tower is its last attacker
    EXPECT_EQ(takeJournal(), (std::vector<std::string>{"on_move"}));
    unit->setCurrentHealth(0);
    kill(*unit);
    EXPECT_EQ(state(*unit), "death");
    EXPECT_TRUE(unit->isDying());
    // Health already 0: "on_stop" does not run, "on_die" does.
    EXPECT_EQ(takeJournal(), (std::vector<std::string>{"on_die"}));
    unit->die();  // a second order changes nothing
    EXPECT_TRUE(takeJournal().empty());

    int frames = 0;
    // Four frames of 0.125 make exactly 0.5, with no rounding in binary floats, so the count can
    // be compared exactly. The limit of 100 ends the loop when no death is reported.
    while (host.deaths.empty() && frames < 100) {
        unit->update(0.125f);
        ++frames;
    }
    EXPECT_EQ(frames, 4);
    EXPECT_EQ(host.deaths, (std::vector<Unit*>{unit.get()}));
    EXPECT_EQ(takeJournal(), (std::vector<std::string>{"on_die_finish"}));
    EXPECT_EQ(state(*unit), "stop");
    // A finished unit lets go of the units it held, so shooter and victim never keep
    // each other alive.
    EXPECT_EQ(unit->getLastAttacker(), nullptr);
    for (int i = 0; i < 10; ++i) unit->update(0.1f);
    EXPECT_EQ(host.deaths.size(), 1u);
}

// "on_damage" tells a hit the unit survives: not a harmless one, not the killing blow.
TEST_F(UnitDeath, OnlyAHitTheUnitSurvivesRunsOnDamage) {
    auto unit = unitFrom("<unit name=\"grunt\" unittype=\"creep\" health=\"50\">" +
                             recordingEvents({"on_damage"}) + "</unit>",
                         "grunt.xml");
    auto harmless = unitFrom("<unit name=\"gun\" unittype=\"tower\"/>", "gun.xml");
    auto hitter = unitFrom("<unit name=\"bow\" unittype=\"tower\"><effects><positive damage=\"20\"/></effects></unit>",
                           "bow.xml");
    unit->applyDamage(harmless.get(), 1.0f);
    EXPECT_TRUE(takeJournal().empty());
    // Health goes from 50 to 30 to 10 over these two hits, so the third one takes it past zero.
    unit->applyDamage(hitter.get(), 1.0f);
    unit->applyDamage(hitter.get(), 1.0f);
    EXPECT_FLOAT_EQ(unit->getCurrentHealth(), 10);
    EXPECT_EQ(takeJournal(), (std::vector<std::string>{"on_damage", "on_damage"}));
    unit->applyDamage(hitter.get(), 1.0f);  // the killing blow: the death shows instead
    EXPECT_LE(unit->getCurrentHealth(), 0);
    EXPECT_TRUE(takeJournal().empty());
}

TEST_F(UnitDeath, DeathStartedWithHealthLeftSetsItToZero) {
    auto unit = walker("grunt", 0);
    EXPECT_FLOAT_EQ(unit->getCurrentHealth(), 50);
    // Health is still 50 here, unlike at the kill in the first test, so die() itself has to bring
    // it to zero and hide the bar.
    kill(*unit);
    EXPECT_FLOAT_EQ(unit->getCurrentHealth(), 0);
    EXPECT_FALSE(unit->getHealthBar()->isVisible());
    unit->update(0.016f);  // a zero death duration ends on the first frame
    EXPECT_EQ(host.deaths.size(), 1u);
}

TEST_F(UnitDeath, TheKillerOfAUnitThatIsTakenOffByItsDeathGetsItsFrag) {
    auto unit = walker("grunt", 0);
    auto tower = unitFrom("<unit name=\"gun\" unittype=\"tower\"><effects><positive damage=\"10\"/></effects></unit>",
                          "gun.xml");
    // This hit leaves health at 40 and makes the tower the last attacker, which is who the frag
    // goes to.
    tower->applyDamageToTarget(unit.get());
    kill(*unit);  // health 40 -> 0 inside the death
    // No update has run yet: the frag is counted when the death starts, not when it finishes.
    EXPECT_EQ(tower->getFrags(), 1);
}

TEST_F(UnitDeath, APairUnitDiesWithItsPartner) {
    auto rider = walker("rider", 0.2f, "pairunitname=\"horse\"");
    auto horse = walker("horse", 0.2f);
    auto other = walker("other", 0.2f);
    host.units = {other, horse, rider};
    kill(*rider);
    EXPECT_FLOAT_EQ(horse->getCurrentHealth(), 0);
    EXPECT_FLOAT_EQ(other->getCurrentHealth(), 50);
    // The partner's own death is the board's to start; nothing else happened to it yet.
    EXPECT_EQ(state(*horse), "sleep");
}

TEST_F(UnitDeath, AMissingPairOrAPairNamingItselfChangesNothingElse) {
    auto lonely = walker("lonely", 0.2f, "pairunitname=\"nobody\"");
    auto narcissus = walker("narcissus", 0.2f, "pairunitname=\"narcissus\"");
    auto bystander = walker("bystander", 0.2f);
    host.units = {lonely, narcissus, bystander};
    kill(*lonely);
    kill(*narcissus);
    EXPECT_FLOAT_EQ(bystander->getCurrentHealth(), 50);
    // One on_die for each of the two kills; a unit that died again as its own partner would raise
    // the count.
    EXPECT_EQ(journalCount("on_die"), 2u);
}

TEST_F(UnitDeath, WithoutHostTheDeathStillFinishes) {
    ScopedUnitHost none(nullptr);
    auto unit = walker("grunt", 0);
    kill(*unit);
    unit->update(0.1f);
    EXPECT_EQ(journalCount("on_die_finish"), 1u);
}

TEST_F(UnitDeath, MoveAndStopEventsRunOnlyWhileAlive) {
    auto unit = walker("grunt", 0.2f);
    unit->move();
    unit->stop();
    unit->setCurrentHealth(-1);
    unit->move();
    unit->stop();
    EXPECT_EQ(takeJournal(), (std::vector<std::string>{"on_move", "on_stop"}));
    EXPECT_EQ(unit->getLastAngle(), -1);
}

TEST_F(UnitDeath, TheRouteEndStopsTheUnitAndMarksItFinished) {
    auto unit = walker("grunt", 0.2f, "velocity=\"100\"");
    unit->getMover().setRoute({RoutePoint(0, 0), RoutePoint(50, 0)});
    unit->move();
    EXPECT_FALSE(unit->getMoveFinished());
    // The flag normally ends the walk. The limit of ten frames, 2 seconds in total, turns a route
    // that does not end into a failed check instead of a hang.
    for (int i = 0; i < 10 && !unit->getMoveFinished(); ++i) unit->update(0.2f);
    EXPECT_TRUE(unit->getMoveFinished());
    EXPECT_EQ(state(*unit), "stop");
    EXPECT_NEAR(unit->getPositionX(), unit->getMover().getPosition().x, 1e-4);
    unit->move();  // walking again clears the flag
    EXPECT_FALSE(unit->getMoveFinished());
}

TEST_F(UnitDeath, RouteTriggersRunTheNamedEvent) {
    auto unit = unitFrom("<unit name=\"grunt\" velocity=\"10\">" + machineSection(kCreepTransitions) +
                         recordingEvents({"jump", "on_move"}) + "</unit>");
    RoutePoint point(0, 0);
    point.trigger = 1;
    point.radius = 20;
    // The message is a comma-separated list of key:value pairs. The event key names what to run,
    // and a key such as other is passed over.
    point.message = "event:jump,other:1";
    unit->getMover().setRoute({point, RoutePoint(100, 0)});
    unit->move();
    // A single frame is enough, since the route starts at the trigger point and so inside its
    // radius of 20.
    unit->update(0.1f);
    EXPECT_EQ(takeJournal(), (std::vector<std::string>{"on_move", "jump"}));
    unit->trigger("other:2");  // no event named: nothing runs
    EXPECT_TRUE(takeJournal().empty());
}

TEST_F(UnitDeath, WaitingRunsItsEventsAndAsksToWalk) {
    auto unit = unitFrom(
        "<unit name=\"guard\">"
        "<mover><params><allowangles value=\"90\"/></params></mover>" +
        machineSection("<sleep seetarget=\"waittarget\"/><waittarget move=\"move\"/>") +
        recordingEvents({"on_waittarget", "on_waittarget_90", "on_move"}) + "</unit>");
    auto target = unitFrom("<unit name=\"t\"/>", "t.xml");
    // The whole chain runs inside this call, without an update: seetarget leads from sleep to
    // waittarget, which runs its plain event and the one for angle 90, then asks for move. 90 is
    // the one angle the mover allows.
    unit->capture_targets({target});
    EXPECT_EQ(takeJournal(), (std::vector<std::string>{"on_waittarget", "on_waittarget_90", "on_move"}));
    EXPECT_EQ(state(*unit), "move");
}

TEST_F(UnitDeath, ClearDropsEverythingAndSleeps) {
    auto unit = unitFrom("<unit name=\"grunt\"><skills><medic/></skills>" + machineSection(kCreepTransitions) +
                         "</unit>");
    auto other = unitFrom("<unit name=\"o\"/>", "o.xml");
    unit->move();
    unit->capture_targets({other});
    unit->applyDamage(other.get());
    // The calls above give clear() something to drop: a state other than sleep, a target and a
    // last attacker, besides the skill from the description.
    unit->clear();
    EXPECT_TRUE(unit->getTargets().empty());
    EXPECT_EQ(unit->getLastAttacker(), nullptr);
    EXPECT_EQ(unit->getHealthBar(), nullptr);
    EXPECT_TRUE(unit->getSkills().empty());
    EXPECT_EQ(state(*unit), "sleep");
    EXPECT_EQ(unit->captured_target(), nullptr);
}

TEST_F(UnitDeath, RemovingATargetAlsoClearsTheMachine) {
    auto unit = unitFrom("<unit name=\"gun\"/>");
    auto a = unitFrom("<unit name=\"a\"/>", "a.xml");
    auto b = unitFrom("<unit name=\"b\"/>", "b.xml");
    unit->capture_targets({a, b});
    unit->remove_target(a.get());
    ASSERT_EQ(unit->getTargets().size(), 1u);
    EXPECT_EQ(unit->getTargets()[0], b);
    // The machine does not pass on to b by itself, although b is still in the list.
    EXPECT_EQ(unit->captured_target(), nullptr);
}

}  // namespace
