// The game package's tower catalogue and gear tables load cleanly and hold together.
#include <gtest/gtest.h>

#include <list>
#include <string>

#include "CatalogTestSupport.h"
#include "battle/mlTowersInfo.h"
#include "engine/Log.h"
#include "lang/Language.h"
#include "progression/GearsBase.h"

namespace {

// Loads the game's own asset package instead of test fixtures and checks mostly relations that
// must hold whatever the balance, such as prices that rise with the level. The fixture runs the
// shared set-up first and then makes the assets directory the one search path, so the loads that
// follow read the package. Both tests open a log capture before loading and end by requiring it to
// be empty, so a table that loads with a complaint fails as well.
class PackageCatalog : public CatalogFixture {
protected:
    void SetUp() override {
        CatalogFixture::SetUp();
        bw::FileUtils::instance().setSearchPaths({std::string(BW_ASSETS_DIR) + "/"});
    }
};

TEST_F(PackageCatalog, EveryTowerKindHasThreeRisingLevels) {
    Language::shared();  // its tables are not part of this check
    bw::LogCapture log;
    auto& towers = mlTowersInfo::shared();
    ASSERT_TRUE(towers.load());
    std::list<std::string> names;
    towers.fetch(names);
    EXPECT_EQ(names, (std::list<std::string>{"arrow", "cannon", "ice", "mortar", "tesla"}));
    int tens = 0;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const auto* info = towers.info(name);
        ASSERT_NE(info, nullptr);
        ASSERT_GE(info->cost.size(), 3u);
        for (size_t i = 1; i < info->cost.size(); ++i) EXPECT_GT(info->cost[i], info->cost[i - 1]);
        EXPECT_GT(info->sell, 0.f);
        EXPECT_LT(info->sell, 1.f);
        EXPECT_TRUE(info->availabledForBuild);
        ASSERT_EQ(info->dmg.size(), info->cost.size());  // one level description per price
        for (int level = 1; level <= 3; ++level) {
            for (int rating : {towers.get_dmg(name, level), towers.get_rng(name, level), towers.get_spd(name, level)}) {
                EXPECT_GE(rating, 1);
                EXPECT_LE(rating, 10);
                tens += rating == 10;
            }
            EXPECT_GT(towers.radiusInPixels(name, level), 0.f);
        }
        EXPECT_GE(towers.get_dmg(name, 3), towers.get_dmg(name, 1));
    }
    // Ratings are relative: the highest value on a scale maps to 10. Damage, range and speed each
    // have such a maximum, so at least three tens must turn up.
    EXPECT_GE(tens, 3);  // each scale has its best tower
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

TEST_F(PackageCatalog, GearTablesAreUsable) {
    bw::LogCapture log;
    auto& base = GearsBase::shared();
    ASSERT_TRUE(base.load(GearsBase::kPath));
    ASSERT_GE(base.maxLevel(), 3u);
    EXPECT_TRUE(base.hasDropWeights());
    EXPECT_GT(base.defaultInventoryCapacity(), 0u);
    EXPECT_GT(base.expandInventoryValue(), 0u);
    for (int level = 1; level <= static_cast<int>(base.maxLevel()); ++level) {
        SCOPED_TRACE(level);
        EXPECT_GT(base.timeUpgrade(level), 0);
        EXPECT_GT(base.timeExtract(level), 0);
        EXPECT_LT(base.costSell(level), base.costUpgrade(level));
        // Level 1 has no level below it to compare with. From level 2 on, more damage must come
        // with a lower probability.
        if (level > 1) {
            EXPECT_GT(base.costUpgrade(level), base.costUpgrade(level - 1));
            EXPECT_GT(base.damage(level), base.damage(level - 1));
            EXPECT_LT(base.probabilityDamage(level), base.probabilityDamage(level - 1));
        }
    }
    EXPECT_FLOAT_EQ(base.baseCrit(), 0.f);
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

}  // namespace
