// The tower catalogue: prices, sell rates, ratings and unlocking.
#include <gtest/gtest.h>

#include <cmath>
#include <list>
#include <string>

#include "CatalogTestSupport.h"
#include "battle/mlTowersInfo.h"
#include "engine/Log.h"
#include "storage/DataDoc.h"

namespace {

// Pins down exact prices, refunds, ratings and unlock results of the tower catalogue on small
// fixture files. The catalogue is one shared object, so set-up loads ini/towers.xml again before
// each test, and the tests of damaged files load another file over it. Ratings are scaled by the
// highest value in the whole catalogue, so a change to one fixture tower can move the expected
// ratings of the others.
class TowersCatalog : public CatalogFixture {
protected:
    void SetUp() override {
        CatalogFixture::SetUp();
        ASSERT_TRUE(towers().load("ini/towers.xml"));
    }
    mlTowersInfo& towers() { return mlTowersInfo::shared(); }
};

// One row of a price table. The level is signed so that rows can ask for 0 and -1.
struct CostCase {
    const char* name;
    int level;
    unsigned cost;
};

TEST_F(TowersCatalog, CostPerLevelWithNotFoundValues) {
    // There are two answers for "not found": a known tower at a level outside its list costs
    // 9999999, an unknown tower costs 0. A caller that takes 0 for a free level would be wrong
    // about the name.
    const CostCase cases[] = {
        {"alpha", 1, 100},      {"alpha", 2, 150},      {"alpha", 3, 200},
        {"alpha", 4, 9999999},  {"alpha", 0, 9999999},  {"alpha", -1, 9999999},
        {"nosuch", 1, 0},       {"nosuch", 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(towers().getCost(c.name, c.level), c.cost) << c.name << " level " << c.level;
}

TEST_F(TowersCatalog, LaboratoryCostPerLevelWithNotFoundValues) {
    const CostCase cases[] = {
        {"zeta", 1, 500}, {"zeta", 2, 900}, {"zeta", 3, 999}, {"zeta", 0, 999}, {"alpha", 1, 999}, {"nosuch", 1, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(towers().getCostLab(c.name, c.level), c.cost) << c.name << " level " << c.level;
}

TEST_F(TowersCatalog, SellReturnsTheRateOfEverythingSpent) {
    // The refund is the rate times the sum of the prices up to the level: alpha at level 2 has
    // cost 100 + 150, and 0.6 of 250 is 150. The sum must not take in the 9999999 that getCost
    // gives for a missing level, or alpha at level 7 would sell for millions.
    const CostCase cases[] = {
        {"alpha", 1, 60},   // 0.6 x 100
        {"alpha", 2, 150},  // 0.6 x 250
        {"alpha", 3, 270},  // 0.6 x 450
        {"alpha", 7, 270},  // levels beyond the list add nothing
        {"alpha", 0, 0},    {"zeta", 3, 180},  // 0.5 x 360
        {"nosuch", 2, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(towers().getSellCost(c.name, c.level), c.cost) << c.name << " level " << c.level;
}

TEST_F(TowersCatalog, MalformedPriceEndsTheListInsteadOfMakingLevelsFree) {
    bw::LogCapture log;
    ASSERT_TRUE(towers().load("ini/towers_badprice.xml"));
    EXPECT_EQ(towers().getCost("broken", 1), 100u);
    // The list stops at the bad price. Skipping just that entry would move a later price down to
    // level 2.
    EXPECT_EQ(towers().getCost("broken", 2), 9999999u);
    EXPECT_EQ(towers().getCost("broken", 3), 9999999u);
    EXPECT_TRUE(log.contains("[x1]"));
}

TEST_F(TowersCatalog, RawRatingsOfTheWorkedExample) {
    auto doc = loadDoc("", "ini/units/towers/zeta1.xml");
    // These are the values before scaling, so they do not depend on other towers. Damage is 10 x 2
    // / 2 = 10 per second; the speed of 0.5 is one over the 2 s cycle, not two shots over it.
    const auto raw = mlTowersInfo::rateLevel(doc->document_element(), "zeta1");
    EXPECT_FLOAT_EQ(raw.damage, 10.f);  // 10 x 2 shots over a 2 s cycle
    EXPECT_FLOAT_EQ(raw.speed, 0.5f);
    EXPECT_FLOAT_EQ(raw.range, 100.f);
}

TEST_F(TowersCatalog, StrongestTowerRatesTenAndTheScaleStartsAtOne) {
    EXPECT_EQ(towers().get_dmg("zeta", 1), 10);
    EXPECT_EQ(towers().get_dmg("zeta", 2), 7);   // 7/10 x 9 + 1 = 7.3
    // The fraction is cut off, not rounded: 2.8 gives 2, where rounding would give 3.
    EXPECT_EQ(towers().get_dmg("alpha", 1), 2);  // 2/10 x 9 + 1 = 2.8
    EXPECT_EQ(towers().get_spd("alpha", 2), 10);
    EXPECT_EQ(towers().get_spd("zeta", 1), 5);   // 0.5/1 x 9 + 1 = 5.5
    EXPECT_EQ(towers().get_rng("alpha", 2), 10);
    // The radius is the unscaled range. The 100 here is half of alpha's 200, which sets the top of
    // the range scale.
    EXPECT_FLOAT_EQ(towers().radiusInPixels("zeta", 1), 100.f);
    EXPECT_FLOAT_EQ(towers().radiusInPixels("alpha", 2), 200.f);
}

TEST_F(TowersCatalog, RatingsOutsideTheLevelsAreZero) {
    // The scale starts at 1, so 0 can only mean that there is no such level.
    EXPECT_EQ(towers().get_dmg("zeta", 0), 0);
    EXPECT_EQ(towers().get_dmg("zeta", 3), 0);  // zeta3.xml does not exist
    EXPECT_EQ(towers().get_dmg("beta", 1), 0);  // no level files at all
    EXPECT_EQ(towers().get_spd("nosuch", 1), 0);
    EXPECT_FLOAT_EQ(towers().radiusInPixels("zeta", 3), 0.f);
    EXPECT_FLOAT_EQ(towers().radiusInPixels("nosuch", 1), 0.f);
}

TEST_F(TowersCatalog, MaxLevelOfTheFirstFileEndsTheLevelWalk) {
    // alpha3.xml exists (and would be the strongest tower), but alpha1 says 2 levels.
    EXPECT_GT(towers().get_dmg("alpha", 2), 0);
    EXPECT_EQ(towers().get_dmg("alpha", 3), 0);
    // A rating of ten here shows that alpha3 stayed out of the shared maximum too. Had it been
    // read, zeta would have dropped below ten even with alpha's level 3 hidden.
    EXPECT_EQ(towers().get_dmg("zeta", 1), 10);
}

TEST_F(TowersCatalog, ZeroCycleAndZeroMaximaRateOneNotNaN) {
    bw::LogCapture log;
    ASSERT_TRUE(towers().load("ini/towers_zerocycle.xml"));
    // A cycle of zero and a maximum of zero would both be divisors. The expected result is the
    // bottom of the scale, 0 x 9 + 1 = 1.
    EXPECT_EQ(towers().get_dmg("still", 1), 1);
    EXPECT_EQ(towers().get_spd("still", 1), 1);
    EXPECT_EQ(towers().get_rng("still", 1), 1);
    EXPECT_FLOAT_EQ(towers().radiusInPixels("still", 1), 0.f);
    const auto* info = towers().info("still");
    ASSERT_NE(info, nullptr);
    // The getters return whole numbers, which cannot show a NaN, so the stored floats are looked
    // at directly.
    for (float v : info->dmg) EXPECT_FALSE(std::isnan(v));
    EXPECT_TRUE(log.contains("still1.xml"));
}

TEST_F(TowersCatalog, FetchKeepsFileOrder) {
    std::list<std::string> names;
    towers().fetch(names);
    // zeta comes first although it sorts last by name, so a container ordered by name would fail
    // here.
    EXPECT_EQ(names, (std::list<std::string>{"zeta", "alpha", "beta"}));
}

TEST_F(TowersCatalog, DocumentValuesAndFlags) {
    EXPECT_EQ(towers().getDigCost(), 250);
    EXPECT_EQ(towers().getLaboratoryUpgrade(), (std::vector<float>{1.1f, 1.2f, 1.35f}));
    EXPECT_TRUE(towers().isAvailabledForBuild("zeta"));
    EXPECT_FALSE(towers().isAvailabledForBuild("beta"));
    EXPECT_FALSE(towers().isAvailabledForBuild("nosuch"));
    EXPECT_EQ(towers().get_dmg_forlab("zeta"), 3);
    EXPECT_EQ(towers().get_rng_forlab("zeta"), 2);
    EXPECT_EQ(towers().get_spd_forlab("zeta"), 4);
    EXPECT_EQ(towers().get_desc("nosuch", 1), "");
}

TEST_F(TowersCatalog, UnlockingFollowsPassedLevels) {
    auto& store = UserData::shared();
    // With two arguments the call stores a level, with one it reads it. The 4 is set beforehand to
    // see that unlocking does not pull it down to 1.
    store.tower_upgradeLevel("zeta", 4);
    store.level_setCountPassed(2);
    towers().checkAvailabledTowers();
    EXPECT_EQ(store.tower_upgradeLevel("beta"), 0);   // min level 3
    EXPECT_EQ(store.tower_upgradeLevel("alpha"), 1);  // min level 0
    EXPECT_EQ(store.tower_upgradeLevel("zeta"), 4);   // a higher laboratory level stays

    // Three passed levels meet beta's minimum exactly, so the bound is inclusive.
    store.level_setCountPassed(3);
    towers().checkAvailabledTowers();
    EXPECT_EQ(store.tower_upgradeLevel("beta"), 1);
}

TEST_F(TowersCatalog, MissingFileLeavesAnEmptyCatalogue) {
    bw::LogCapture log;
    // Set-up has already filled the catalogue. The failed load must empty it, or alpha would still
    // cost 100 below.
    EXPECT_FALSE(towers().load("ini/nosuchtowers.xml"));
    EXPECT_TRUE(log.contains("[ini/nosuchtowers.xml]"));
    std::list<std::string> names;
    towers().fetch(names);
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(towers().getCost("alpha", 1), 0u);
    EXPECT_EQ(towers().getSellCost("alpha", 1), 0u);
    EXPECT_EQ(towers().getDigCost(), 0);
}

}  // namespace
