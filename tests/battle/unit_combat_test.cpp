// Hits, health, kills and frag levels.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "UnitTestSupport.h"
#include "battle/UnitHealthBar.h"

namespace {

// Follows damage from the shooter to the victim and back. A tower's applyDamageToTarget lowers the
// victim's health, directly, over time or across a sector taken from host.units, and the hit that
// brings health from above zero to zero or below earns the shooter a frag. The tests check who is
// credited, what the health bar and observers are told, how long slowdowns and burning last, and
// which events run at certain frag counts. Most of them build their units with the two helpers
// below.
class UnitCombat : public UnitTest {
protected:
    // Both arguments are raw attribute text: the first goes to the positive effect, the second to
    // the unit itself. The three frag level events write their names to the journal.
    IntrusivePtr<Unit> tower(const std::string& positive, const std::string& extra = "") {
        return unitFrom("<unit name=\"gun\" unittype=\"tower\" " + extra + "><effects><positive " + positive +
                            "/></effects>" + recordingEvents({"fraglevel_1", "fraglevel_2", "fraglevel_3"}) +
                            "</unit>",
                        "gun" + std::to_string(++_files) + ".xml");
    }
    IntrusivePtr<Unit> creep(float health, const std::string& positive = "") {
        auto unit = unitFrom("<unit name=\"grunt\" unittype=\"creep\" health=\"" + std::to_string(health) +
                                 "\"><effects><positive " + positive + "/></effects></unit>",
                             "grunt" + std::to_string(++_files) + ".xml");
        return unit;
    }
    // Shared by both helpers, so that two units of one test do not write to the same description
    // file.
    int _files = 0;
};

// A victim, a tower's damage, how often it hits, and the frags it must have afterwards.
struct KillCase {
    float health;
    float damage;
    int hits;
    int frags;
};

class UnitKillCount : public UnitCombat, public ::testing::WithParamInterface<KillCase> {};

// One frag per kill, counted on the hit that takes health from above 0 to 0 or below;
// hits on a dead target count nothing.
TEST_P(UnitKillCount, OneFragPerKill) {
    const KillCase c = GetParam();
    auto gun = tower("damage=\"" + std::to_string(c.damage) + "\"");
    auto victim = creep(c.health);
    ASSERT_TRUE(gun && victim);
    for (int i = 0; i < c.hits; ++i) gun->applyDamageToTarget(victim.get());
    EXPECT_EQ(gun->getFrags(), c.frags);
}

INSTANTIATE_TEST_SUITE_P(Hits, UnitKillCount,
                         ::testing::Values(KillCase{100, 40, 2, 0},   // wounded, alive
                                           KillCase{100, 40, 3, 1},   // killed on the third hit
                                           KillCase{100, 50, 2, 1},   // exactly 0 is dead
                                           KillCase{100, 40, 6, 1},   // later hits on the dead body
                                           KillCase{10, 500, 1, 1},   // overkill
                                           KillCase{100, 0, 5, 0}));  // harmless

TEST_F(UnitCombat, EachShooterOfAFocusedKillIsCreditedOnlyForItsOwnKillingHit) {
    auto first = tower("damage=\"60\"");
    auto second = tower("damage=\"60\"");
    auto victim = creep(100);
    // Health goes from 100 to 40, then to -20 with the second tower's hit, which is the one that
    // counts.
    first->applyDamageToTarget(victim.get());
    second->applyDamageToTarget(victim.get());  // the kill
    first->applyDamageToTarget(victim.get());   // on the body
    EXPECT_EQ(first->getFrags(), 0);
    EXPECT_EQ(second->getFrags(), 1);
    // A hit on the body still changes the last attacker, so after a kill this need not be the unit
    // that got the frag.
    EXPECT_EQ(victim->getLastAttacker(), first.get());
}

TEST_F(UnitCombat, AKillByDamageOverTimeCreditsTheUnitThatSetTheFire) {
    // With no direct damage the hit just sets the fire, which is why health is still 25 right
    // after it.
    auto gun = tower("damage=\"0\" fireRate=\"10\" fireTime=\"3\"");
    auto victim = creep(25);
    gun->applyDamageToTarget(victim.get());
    EXPECT_FLOAT_EQ(victim->getCurrentHealth(), 25);
    for (int frame = 0; frame < 40; ++frame) victim->update(0.1f);
    // Burning goes on after death: health passes zero at about 2.5 s and ends at 25 - 30 = -5, yet
    // the kill is counted once. The 4 s of frames outlast the fire.
    EXPECT_NEAR(victim->getCurrentHealth(), -5, 1e-3);  // 30 over the 3 s
    EXPECT_EQ(gun->getFrags(), 1);
}

TEST_F(UnitCombat, AreaDamageCreditsOneFragPerVictim) {
    auto mortar = tower("damage=\"40\"", "damagebysector=\"yes\" sectorangle=\"360\"");
    auto a = creep(30);
    auto b = creep(30);
    auto c = creep(100);
    // The victims of a sector hit are taken from the host's list, so c is hurt too although a is
    // the target.
    host.units = {a, b, c};
    mortar->applyDamageToTarget(a.get());
    // The board is asked once per hit, not once per victim.
    ASSERT_EQ(host.sectorAttackers.size(), 1u);
    // The two with 30 health fall to -10 and give a frag each; c is left with 60.
    EXPECT_EQ(mortar->getFrags(), 2);
    mortar->applyDamageToTarget(a.get());  // a and b are bodies now
    EXPECT_EQ(mortar->getFrags(), 2);
    EXPECT_FLOAT_EQ(c->getCurrentHealth(), 20);
    // The target has been dead since the first hit, but the area around it still takes damage: c
    // goes from 20 to -20.
    mortar->applyDamageToTarget(a.get());  // c dies
    EXPECT_EQ(mortar->getFrags(), 3);
}

TEST_F(UnitCombat, AVictimDoesNotKeepItsShooterAlive) {
    auto gun = tower("damage=\"30\"");
    auto victim = creep(100);
    // The tower now holds a reference to its victim. If the victim held one in return, neither
    // would ever be freed.
    gun->capture_targets({victim});
    gun->applyDamageToTarget(victim.get());
    EXPECT_EQ(victim->getLastAttacker(), gun.get());
    EXPECT_EQ(gun->referenceCount(), 1u);  // only this test holds the shooter
    gun = nullptr;                         // the tower is sold
    EXPECT_EQ(victim->getLastAttacker(), nullptr);
    // The tower's captured reference went away with it, so just the test's own is left.
    EXPECT_EQ(victim->referenceCount(), 1u);
    victim->setCurrentHealth(0);  // a kill with nobody to credit
    EXPECT_FLOAT_EQ(victim->getCurrentHealth(), 0);
}

TEST_F(UnitCombat, ArmorAndHitRateScaleTheDamage) {
    auto gun = tower("damage=\"40\"");
    auto victim = creep(100, "armor=\"25\"");
    // Armor is a percentage: 40 less 25 % is 30, so health falls to 70. At a hit rate of 0.5 the
    // same hit takes 15 and leaves 55.
    victim->applyDamage(gun.get(), 1.0f);
    EXPECT_FLOAT_EQ(victim->getCurrentHealth(), 70);
    victim->applyDamage(gun.get(), 0.5f);
    EXPECT_FLOAT_EQ(victim->getCurrentHealth(), 55);
    victim->applyDamage(nullptr, 1.0f);  // no attacker: nothing
    EXPECT_FLOAT_EQ(victim->getCurrentHealth(), 55);
}

TEST_F(UnitCombat, HitEffectIsShownFromShooterToTarget) {
    auto gun = tower("damage=\"1\"", "effect_on_shoot=\"spark\"");
    auto plain = tower("damage=\"1\"");
    auto victim = creep(100);
    gun->applyDamageToTarget(victim.get());
    plain->applyDamageToTarget(victim.get());
    // Two hits but one effect, since the second tower names none.
    ASSERT_EQ(host.effects.size(), 1u);
    EXPECT_EQ(host.effects[0].source, gun.get());
    EXPECT_EQ(host.effects[0].target, victim.get());
    EXPECT_EQ(host.effects[0].name, "spark");
}

TEST_F(UnitCombat, HealthBarIsHiddenAtFullHealthAndAtZero) {
    auto victim = creep(100);
    UnitHealthBar* bar = victim->getHealthBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getParent(), victim.get());
    // Health against whether the bar shows. Values above full health hide it just as full health
    // does, and coming back to 100 from below zero must hide it too.
    const std::pair<float, bool> cases[] = {{100, false}, {60, true}, {0.5f, true}, {0, false}, {-10, false},
                                            {100, false}, {150, false}};
    for (const auto& [health, visible] : cases) {
        SCOPED_TRACE(health);
        victim->setCurrentHealth(health);
        EXPECT_EQ(bar->isVisible(), visible);
        // The progress is the plain ratio and is not clamped: -10 gives -0.1 and 150 gives 1.5.
        EXPECT_FLOAT_EQ(bar->getProgress(), health / 100);
    }
}

TEST_F(UnitCombat, ObserversSeeCurrentAndFullHealth) {
    auto victim = creep(80);
    // The rate scales full and current health alike: 80 * 1.5 = 120. It is set before the observer
    // is added, so the list below holds just the two later changes.
    victim->setRate(1.5f);
    EXPECT_FLOAT_EQ(victim->getHealth(), 120);
    EXPECT_FLOAT_EQ(victim->getCurrentHealth(), 120);
    std::vector<std::pair<float, float>> seen;
    victim->healthObservers().add(1, [&](float current, float full) { seen.push_back({current, full}); });
    victim->setCurrentHealth(90);
    victim->setCurrentHealth(0);
    EXPECT_EQ(seen, (std::vector<std::pair<float, float>>{{90, 120}, {0, 120}}));
}

TEST_F(UnitCombat, ABarOfAUnitWithoutFullHealthDoesNotDivideByZero) {
    auto victim = creep(0);
    victim->setCurrentHealth(5);
    // With a full health of 0 the value is divided by 1 instead, so 5 stays 5 and no infinity
    // reaches the bar.
    EXPECT_FLOAT_EQ(victim->getHealthBar()->getProgress(), 5);
}

TEST_F(UnitCombat, FragLevelsRunOnceEach) {
    auto gun = tower("damage=\"1\"");
    std::vector<std::pair<int, std::string>> ran;
    for (int frag = 1; frag <= 320; ++frag) {
        gun->incFrag();
        // The journal is emptied after each frag, which ties a mark to the exact count that caused
        // it. The run goes on to 320, past the last level at 300, to show that none of them
        // repeats.
        for (const std::string& mark : takeJournal()) ran.push_back({frag, mark});
    }
    EXPECT_EQ(ran, (std::vector<std::pair<int, std::string>>{
                       {50, "fraglevel_1"}, {150, "fraglevel_2"}, {300, "fraglevel_3"}}));
    EXPECT_EQ(gun->getFrags(), 320);
}

TEST_F(UnitCombat, SlowDownChangesTheSpeedForItsTime) {
    auto ice = tower("damage=\"0\" velocityRate=\"0.5\" velocityTime=\"1\"");
    auto walker = unitFrom("<unit name=\"walker\" unittype=\"creep\" health=\"10\" velocity=\"50\"/>", "walker.xml");
    ice->applyDamageToTarget(walker.get());
    walker->update(0.1f);
    // Half of 50, read after one update with the slowdown in force.
    EXPECT_FLOAT_EQ(walker->getMover().getVelocity(), 25);
    // Together with the first step this makes 1.1 s, just past the 1 s of the slowdown, so the
    // default speed must be back.
    for (int frame = 0; frame < 10; ++frame) walker->update(0.1f);
    EXPECT_FLOAT_EQ(walker->getMover().getVelocity(), 50);
}

TEST_F(UnitCombat, DamageOverTimeCanBeDrivenFromOutside) {
    auto gun = tower("damage=\"0\" fireRate=\"10\" fireTime=\"1\"");
    auto victim = creep(100);
    gun->applyDamageToTarget(victim.get());
    // Takes the place of update() for the burning alone. Two seconds are played but the fire lasts
    // one, so 10 health is lost and not 20.
    for (int frame = 0; frame < 20; ++frame) victim->applyDamageExtended(0.1f);
    EXPECT_NEAR(victim->getCurrentHealth(), 90, 1e-3);
}

}  // namespace
