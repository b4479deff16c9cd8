// Gear balance tables: per-level values, prices and refused levels.
#include <gtest/gtest.h>

#include "GearTestSupport.h"
#include "engine/Log.h"

namespace {

using GearTables = GearFixture;

// Checks the balance tables that the fixture loads: lookups by level, the price for finishing a
// timer early, the price for more inventory places, and what is left after a failed load. Levels
// run from 1 to maxLevel(), and the lookups tried outside that range give 0 with a log line. The
// tests read the shared GearsBase directly.
TEST_F(GearTables, PerLevelTablesScaleByTheirValue) {
    const auto& base = GearsBase::shared();
    EXPECT_EQ(base.maxLevel(), 5u);
    EXPECT_EQ(base.defaultInventoryCapacity(), 10u);
    EXPECT_EQ(base.expandInventoryValue(), 200u);
    EXPECT_EQ(base.timeUpgrade(1), 60);
    EXPECT_EQ(base.timeUpgrade(5), 300);
    EXPECT_EQ(base.timeExtract(3), 60);
    EXPECT_EQ(base.costUpgrade(4), 80);
    EXPECT_EQ(base.costSell(2), 10);
    EXPECT_FLOAT_EQ(base.damage(2), 0.1f);
    EXPECT_FLOAT_EQ(base.critvalue(5), 0.5f);
    EXPECT_FLOAT_EQ(base.probabilityCrit(1), 400.f);
    EXPECT_FLOAT_EQ(base.probability(), 500.f);
    EXPECT_FLOAT_EQ(base.baseCrit(), 0.f);
    EXPECT_FLOAT_EQ(base.baseDamage(), 1.f);
}

TEST_F(GearTables, LevelsOutsideTheTableAreRefusedWithALogLine) {
    const auto& base = GearsBase::shared();
    for (int level : {0, -1, 6}) {
        bw::LogCapture log;
        EXPECT_EQ(base.timeUpgrade(level), 0) << level;
        EXPECT_FLOAT_EQ(base.damage(level), 0.f) << level;
        EXPECT_TRUE(log.contains(quoted(std::to_string(level)))) << level;
    }
}

// The price is 10 times the root of the minutes, as a whole number: 240 s are 4 minutes, so 10 x 2
// = 20, and 3600 s give 10 x 7.75, kept as 77. Zero or negative time costs nothing.
TEST_F(GearTables, FinishingPriceFollowsTheSquareRootOfMinutes) {
    const struct {
        int seconds;
        int price;
    } cases[] = {{3600, 77}, {60, 10}, {240, 20}, {1, 1}, {0, 0}, {-30, 0}};
    for (const auto& c : cases) EXPECT_EQ(GearsBase::shared().costRate(c.seconds), c.price) << c.seconds;
}

TEST_F(GearTables, ExpansionPriceGrowsWithAddedPlaces) {
    const auto& base = GearsBase::shared();
    EXPECT_EQ(inventory().capacity(), 10);
    EXPECT_EQ(base.costExpandInventory(), 500);  // (200 + 300) x max(1, 0)
    EXPECT_EQ(base.costExpandInventory(11), 500);
    EXPECT_EQ(base.costExpandInventory(14), 1000);  // x √4
    EXPECT_EQ(base.costExpandInventory(19), 1500);  // x √9
}

// The failed load must also drop the tables read before, which had a maxLevel() of 5; a maximum of
// 0 then leaves no level valid.
TEST_F(GearTables, MissingFileGivesNeutralFactors) {
    bw::LogCapture log;
    EXPECT_FALSE(GearsBase::shared().load("ini/nosuchgear.xml"));
    EXPECT_TRUE(log.contains("[ini/nosuchgear.xml]"));
    const auto& base = GearsBase::shared();
    EXPECT_FLOAT_EQ(base.baseDamage(), 1.f);
    EXPECT_FLOAT_EQ(base.baseCrit(), 0.f);
    EXPECT_EQ(base.maxLevel(), 0u);
    EXPECT_FALSE(base.hasDropWeights());
}

}  // namespace
