// Combat records: direct damage, critical hits, damage-over-time, slow-downs, resistances.
#include <cmath>
#include <string>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "battle/mlEffect.h"
#include "engine/Log.h"
#include "engine/Random.h"

namespace {

// Checks the arithmetic of mlEffect, one record type that serves as both the striking and the
// struck side. A test sets fields on attacker; victim.computeDamage(attacker) then returns the
// direct hit, while victim.applyEffects(attacker) separately installs burning and slowing on the
// victim. After that victim.update(dt) runs the timers, and computeExtendedDamage and
// computeMoveVelocityRate give the damage and speed factor that result. The shared random
// generator is reseeded before each test, so critical hit rolls repeat from run to run.
class EffectTest : public ::testing::Test {
protected:
    void SetUp() override { bw::gameRandom().seed48(99); }
    mlEffect attacker;
    mlEffect victim;
};

// Armor is a percentage of the hit: 25 takes 10 off a damage of 40 and leaves 30.
struct ArmorCase {
    float armor;
    float damage;
    float expect;
};

// EffectTest already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class ArmorTest : public EffectTest, public ::testing::WithParamInterface<ArmorCase> {};

TEST_P(ArmorTest, ArmorReducesDirectDamageByItsPercentage) {
    const ArmorCase& c = GetParam();
    victim.armor = c.armor;
    attacker.damage = c.damage;
    EXPECT_EQ(victim.computeDamage(attacker), c.expect);
}

INSTANTIATE_TEST_SUITE_P(Effect, ArmorTest,
                         ::testing::Values(ArmorCase{25, 40, 30}, ArmorCase{0, 40, 40}, ArmorCase{100, 40, 0},
                                           // Beyond 100 the hit is absorbed, never turned into healing.
                                           ArmorCase{150, 40, 0}, ArmorCase{50, 0, 0}));

TEST_F(EffectTest, FullArmorStillSuffersDamageOverTime) {
    victim.armor = 100;
    attacker.damage = 40;
    attacker.fireRate = 10;
    attacker.fireTime = 1;
    victim.applyEffects(attacker);
    EXPECT_EQ(victim.computeDamage(attacker), 0.0f);
    // computeExtendedDamage reports what the latest update dealt, so the update comes first: half
    // a second at a rate of 10 gives 5, untouched by the armor that cut the direct hit to 0.
    victim.update(0.5f);
    EXPECT_FLOAT_EQ(victim.computeExtendedDamage(), 5.0f);
}

TEST_F(EffectTest, CriticalHitMultipliesDirectDamageAndTheInstalledRate) {
    attacker.damage = 40;
    // A chance of 1 takes luck out of the test: the direct hit is 40 * 2 = 80 and the installed
    // rate 5 * 2 = 10.
    attacker.crit = 1;
    attacker.critvalue = 2;
    attacker.fireRate = 5;
    attacker.fireTime = 2;
    EXPECT_EQ(victim.computeDamage(attacker), 80.0f);
    victim.applyEffects(attacker);
    EXPECT_EQ(victim.extendedDamageRate, 10.0f);
    EXPECT_EQ(victim.extendedDamageTimeLeft, 2.0f);  // the time is not multiplied
}

TEST_F(EffectTest, NoCriticalHitsWithoutCritChance) {
    attacker.damage = 40;
    attacker.crit = 0;
    // A multiplier of 5 makes a stray critical hit plain, as 200 instead of 40.
    attacker.critvalue = 5;
    for (int i = 0; i < 100; ++i) ASSERT_EQ(victim.computeDamage(attacker), 40.0f);
}

TEST_F(EffectTest, CritChanceIsAProbability) {
    attacker.damage = 1;
    attacker.crit = 0.25f;
    attacker.critvalue = 3;
    int crits = 0;
    // With a damage of 1 and a multiplier of 3, a result of exactly 3 marks a critical hit, and
    // the comparison adds 1 to the count.
    for (int i = 0; i < 4000; ++i) crits += victim.computeDamage(attacker) == 3.0f;
    // 4000 * 0.25 = 1000 hits are expected with a standard deviation of about 27, so 120 allows
    // more than four deviations.
    EXPECT_NEAR(crits, 1000, 120);
}

TEST_F(EffectTest, StatusEffectsDoNotStack) {
    struct Hit {
        float fireRate, fireTime;
    };
    struct Case {
        Hit first, second;
        float rate, time;
    };
    // The larger rate and the larger time are kept independently of each other. {5, 2} and {3, 4}
    // give 5 for 4 seconds in either order, which neither hit would install alone, and repeating
    // {5, 2} changes nothing.
    for (const Case& c : {Case{{5, 2}, {3, 4}, 5, 4}, Case{{3, 4}, {5, 2}, 5, 4}, Case{{5, 2}, {5, 2}, 5, 2}}) {
        // A fresh target per case, since effects left from the case before would win over weaker
        // ones.
        mlEffect target;
        attacker.fireRate = c.first.fireRate;
        attacker.fireTime = c.first.fireTime;
        target.applyEffects(attacker);
        attacker.fireRate = c.second.fireRate;
        attacker.fireTime = c.second.fireTime;
        target.applyEffects(attacker);
        EXPECT_EQ(target.extendedDamageRate, c.rate);
        EXPECT_EQ(target.extendedDamageTimeLeft, c.time);
    }
}

// The rate is divided by the resistance, and the accumulator is the resulting rate times the hit's
// time: 5 / 2 = 2.5, and 2.5 * 2 = 5.
struct ResistCase {
    const char* name;
    float resist;
    float expectRate;
    float expectAccumulator;
};

class ResistTest : public EffectTest, public ::testing::WithParamInterface<ResistCase> {};

TEST_P(ResistTest, ResistanceDividesTheIncomingElement) {
    const ResistCase& c = GetParam();
    victim.fireResist = c.resist;
    attacker.fireRate = 5;
    attacker.fireTime = 2;
    victim.applyEffects(attacker);
    EXPECT_EQ(victim.extendedDamageRate, c.expectRate);
    EXPECT_EQ(victim.fireAccumulator, c.expectAccumulator);
    EXPECT_FALSE(std::isnan(victim.extendedDamageRate) || std::isinf(victim.extendedDamageRate));
    // Resistance acts on the rate alone; the time is installed in full even where the rate is
    // blocked to 0.
    EXPECT_EQ(victim.extendedDamageTimeLeft, 2.0f);
}

INSTANTIATE_TEST_SUITE_P(Effect, ResistTest,
                         ::testing::Values(ResistCase{"Neutral", 1, 5, 10}, ResistCase{"Halves", 2, 2.5f, 5},
                                           ResistCase{"NegativeBlocks", -1, 0, 0},
                                           // Zero is treated like a negative resistance, not divided by.
                                           ResistCase{"ZeroBlocks", 0, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EffectTest, ElementsAddUpInOneHit) {
    attacker.fireRate = 2;
    attacker.iceRate = 3;
    attacker.electroRate = 4;
    attacker.fireTime = 1;
    attacker.iceTime = 2;
    attacker.electroTime = 3;
    victim.iceResist = 0;  // immune to ice
    victim.applyEffects(attacker);
    // Fire 2 and electro 4 make 6, with ice blocked. The times add up as well, 1 + 2 + 3 = 6, and
    // the ice time counts although its rate does not. Each accumulator uses its own element's
    // time: 2 * 1 for fire, 4 * 3 for electro.
    EXPECT_EQ(victim.extendedDamageRate, 6.0f);
    EXPECT_EQ(victim.extendedDamageTimeLeft, 6.0f);
    EXPECT_EQ(victim.fireAccumulator, 2.0f);
    EXPECT_EQ(victim.iceAccumulator, 0.0f);
    EXPECT_EQ(victim.electroAccumulator, 12.0f);
}

// expectFactor is the speed factor under an attacker's velocityRate of 0.5, where 1 means full
// speed. A higher moveResist weakens the slow-down: 2 cancels it, 1 lets it through whole.
struct SlowCase {
    const char* name;
    float moveResist;
    float expectFactor;
};

class SlowTest : public EffectTest, public ::testing::WithParamInterface<SlowCase> {};

TEST_P(SlowTest, SlowDownLastsTheAttackersTimeThenEndsAtExactlyOne) {
    const SlowCase& c = GetParam();
    victim.moveResist = c.moveResist;
    attacker.velocityRate = 0.5f;
    attacker.velocityTime = 1.0f;
    victim.applyEffects(attacker);
    float dt = 0.1f;
    int slowedFrames = 0;
    // 30 frames of 0.1 s cover three times the slow-down's one second, so the loop also shows that
    // it does not come back.
    for (int frame = 0; frame < 30; ++frame) {
        victim.update(dt);
        float factor = victim.computeMoveVelocityRate();
        if (factor != 1.0f) {
            ++slowedFrames;
            EXPECT_EQ(factor, c.expectFactor);
        }
    }
    // Compared exactly on purpose: the factor must be reset to 1 when the time ends, not merely
    // come near it.
    EXPECT_EQ(victim.computeMoveVelocityRate(), 1.0f);
    EXPECT_EQ(victim.velocityMoveRate, 1.0f);
    EXPECT_EQ(victim.velocityMoveTimeLeft, 0.0f);
    // One frame of slack, because ten steps of 0.1f need not add up to exactly one second in
    // floating point.
    if (c.expectFactor == 1.0f)
        EXPECT_EQ(slowedFrames, 0);
    else
        EXPECT_NEAR(slowedFrames, 10, 1);
}

INSTANTIATE_TEST_SUITE_P(Effect, SlowTest,
                         ::testing::Values(SlowCase{"MoveResistTwoChangesNothing", 2, 1.0f},
                                           SlowCase{"MoveResistOneHalvesSpeed", 1, 0.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EffectTest, StrongerSlowDownWins) {
    attacker.velocityRate = 0.5f;
    attacker.velocityTime = 1;
    victim.applyEffects(attacker);
    attacker.velocityRate = 0.8f;
    attacker.velocityTime = 3;
    victim.applyEffects(attacker);
    // The smaller factor is the stronger slow-down, so 0.5 stays; the longer time of 3 is still
    // taken from the weaker hit, as rate and time are judged separately.
    EXPECT_EQ(victim.computeMoveVelocityRate(), 0.5f);
    EXPECT_EQ(victim.velocityMoveTimeLeft, 3.0f);
}

struct DotCase {
    const char* name;
    float dt;
    float tolerance;
};

class DotTest : public EffectTest, public ::testing::WithParamInterface<DotCase> {};

// Ten per second for three seconds removes 30, however the frames fall; the frame in which
// the time runs out still counts for the part of it that was left.
TEST_P(DotTest, DamageOverTimeDealsRateTimesDuration) {
    const DotCase& c = GetParam();
    attacker.fireRate = 10;
    attacker.fireTime = 3;
    victim.applyEffects(attacker);
    // A double, so that summing up to a thousand frames adds hardly any rounding error of its own.
    double total = 0;
    // Even at 1/60 s a frame this runs for over 16 s, far past the 3 s of damage, so anything
    // dealt after the end would spoil the total.
    for (int frame = 0; frame < 1000; ++frame) {
        victim.update(c.dt);
        total += victim.computeExtendedDamage();
    }
    EXPECT_NEAR(total, 30.0, c.tolerance);
    EXPECT_EQ(victim.extendedDamageRate, 0.0f);
    EXPECT_EQ(victim.fireAccumulator, 0.0f);
}

// Steps of 1/8 and 1/2 are exact in binary and allow no error at all. At 0.7 s, four frames deal 7
// each, and the fifth has only 0.2 s left and deals 2, which makes 30; counting it whole would
// give 35.
INSTANTIATE_TEST_SUITE_P(Effect, DotTest,
                         ::testing::Values(DotCase{"EighthSeconds", 0.125f, 0.0}, DotCase{"HalfSeconds", 0.5f, 0.0},
                                           DotCase{"LongFramesOvershoot", 0.7f, 1e-5},
                                           DotCase{"TenthSeconds", 0.1f, 1e-4},
                                           DotCase{"SixtiethSeconds", 1.0f / 60, 1e-3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EffectTest, AccumulatorsLastUntilTheDamageOverTimeEnds) {
    attacker.fireRate = 4;
    attacker.fireTime = 1;
    victim.applyEffects(attacker);
    victim.update(0.5f);
    // Still the full 4 * 1 at half time: the accumulator does not drain with the timer but is
    // cleared when the timer runs out.
    EXPECT_EQ(victim.fireAccumulator, 4.0f);
    victim.update(0.5f);
    EXPECT_EQ(victim.fireAccumulator, 0.0f);
}

TEST_F(EffectTest, TimersStopAtZero) {
    victim.armorLowTimeLeft = 0.3f;
    victim.velocityMoveTimeLeft = 0.2f;
    // One frame longer than both timers, which would go to -0.7 and -0.8 without a floor; the
    // damage timer was never set and must not drop below zero either.
    victim.update(1.0f);
    EXPECT_EQ(victim.armorLowTimeLeft, 0.0f);
    EXPECT_EQ(victim.velocityMoveTimeLeft, 0.0f);
    EXPECT_EQ(victim.extendedDamageTimeLeft, 0.0f);
}

TEST_F(EffectTest, LoadResetsEveryMissingAttribute) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(R"(<effects>
      <negative velocityMoveRate="0.5" extendedDamageRate="3" extendedDamageTimeLeft="2"/>
      <positive damage="12" armor="30" crit="0.1" critvalue="2" fireRate="4" fireTime="2" velocityRate="0.7"
                velocityTime="1.5" fireResist="2" moveResist="0.5" isCanStoppedMove="yes"/>
    </effects>)"));
    victim.load(doc.document_element());
    EXPECT_EQ(victim.velocityMoveRate, 0.5f);
    EXPECT_EQ(victim.extendedDamageTimeLeft, 2.0f);
    EXPECT_EQ(victim.damage, 12.0f);
    EXPECT_EQ(victim.armor, 30.0f);
    EXPECT_EQ(victim.critvalue, 2.0f);
    EXPECT_EQ(victim.fireResist, 2.0f);
    EXPECT_EQ(victim.moveResist, 0.5f);
    EXPECT_TRUE(victim.isCanStoppedMove);

    pugi::xml_document empty;
    ASSERT_TRUE(empty.load_string(R"(<effects><positive damage="7"/></effects>)"));
    // Loads into the record already filled above, so an attribute that load skipped would keep its
    // old value, such as an armor of 30. Factors and resistances fall back to 1, amounts and times
    // to 0, and the flag to false.
    victim.load(empty.document_element());
    EXPECT_EQ(victim.damage, 7.0f);
    EXPECT_EQ(victim.velocityMoveRate, 1.0f);
    EXPECT_EQ(victim.extendedDamageTimeLeft, 0.0f);
    EXPECT_EQ(victim.armor, 0.0f);
    EXPECT_EQ(victim.critvalue, 1.0f);
    EXPECT_EQ(victim.velocityRate, 1.0f);
    EXPECT_EQ(victim.fireResist, 1.0f);
    EXPECT_EQ(victim.moveResist, 1.0f);
    EXPECT_FALSE(victim.isCanStoppedMove);
}

TEST_F(EffectTest, MalformedValueIsLoggedAndDefaulted) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(R"(<effects><positive damage="lots" armor="20"/></effects>)"));
    // The capture has to exist before load runs, or the message would be missed.
    bw::LogCapture log;
    victim.load(doc.document_element());
    EXPECT_TRUE(log.contains("[lots]"));
    EXPECT_EQ(victim.damage, 0.0f);
    // One unreadable value does not cost the others in the same element.
    EXPECT_EQ(victim.armor, 20.0f);
}

TEST_F(EffectTest, CopyKeepsTheOwner) {
    // Only a distinct non-null address to compare with; no Unit lives there, so it must never be
    // dereferenced.
    Unit* owner = reinterpret_cast<Unit*>(this);
    victim.setOwner(owner);
    attacker.damage = 33;
    attacker.fireRate = 2;
    // The source's owner differs from the victim's, so copying it along would show up as null.
    attacker.setOwner(nullptr);
    victim.copyFrom(attacker);
    EXPECT_EQ(victim.getOwner(), owner);
    EXPECT_EQ(victim.damage, 33.0f);
    EXPECT_EQ(victim.fireRate, 2.0f);
}

}  // namespace
