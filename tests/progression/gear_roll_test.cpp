// The random gear of a battle award.
#include <gtest/gtest.h>

#include <map>

#include "GearTestSupport.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "progression/GearKinds.h"
#include "progression/GearRoll.h"

namespace {

using GearRoll = GearFixture;

// Checks the random gear of an award, which draws a kind and a level by the loaded weights. The
// result comes back through two reference arguments, and tables without usable weights give an
// empty kind and level 0. The draws use the shared game random, so tests that depend on a sequence
// seed it first.
TEST_F(GearRoll, UnusableWeightsGiveNoGearAndAreReportedAtLoad) {
    for (const char* path : {"ini/gearparams_zero.xml", "ini/gearparams_tiny.xml", "ini/nosuchgear.xml"}) {
        SCOPED_TRACE(path);
        bw::LogCapture log;
        GearsBase::shared().load(path);
        EXPECT_FALSE(GearsBase::shared().hasDropWeights());
        EXPECT_TRUE(log.contains(quoted(path)));
        // Stale values show that the roll overwrites its outputs even when it has nothing to give.
        std::string kind = "stale";
        int level = 9;
        rollTheDiceForGear(kind, level);
        EXPECT_EQ(kind, "");
        EXPECT_EQ(level, 0);
    }
}

TEST_F(GearRoll, OnlyWeightedPairsAreDrawn) {
    // With weight on rate 2 alone, the seed makes no difference to the outcome.
    GearsBase::shared().load("ini/gearparams_onlyrate2.xml");
    bw::gameRandom().seed48(12345);
    for (int i = 0; i < 20; ++i) {
        std::string kind;
        int level = 0;
        rollTheDiceForGear(kind, level);
        EXPECT_EQ(kind, "rate");
        EXPECT_EQ(level, 2);
    }
}

TEST_F(GearRoll, SameSeedSameAwards) {
    auto draw = [] {
        std::string all;
        for (int i = 0; i < 10; ++i) {
            std::string kind;
            int level = 0;
            rollTheDiceForGear(kind, level);
            all += kind + std::to_string(level) + " ";
        }
        return all;
    };
    bw::gameRandom().seed48(99);
    const std::string first = draw();
    // Seeding again restarts the sequence; without it the second ten draws would continue the
    // first.
    bw::gameRandom().seed48(99);
    EXPECT_EQ(draw(), first);
}

TEST_F(GearRoll, LowLevelsAreFarMoreCommon) {
    bw::gameRandom().seed48(7);
    std::map<int, int> levels;
    for (int i = 0; i < 400; ++i) {
        std::string kind;
        int level = 0;
        rollTheDiceForGear(kind, level);
        ASSERT_TRUE(gear::isKind(kind));
        ASSERT_GE(level, 1);
        ASSERT_LE(level, 5);
        ++levels[level];
    }
    // The compared levels lie two apart, and the fixed seed keeps the counts the same from run to
    // run.
    EXPECT_GT(levels[1], levels[3]);
    EXPECT_GT(levels[2], levels[4]);
}

}  // namespace
