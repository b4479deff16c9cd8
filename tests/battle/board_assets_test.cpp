// The shipped levels read cleanly and are playable as data: every lane walkable, every
// creep with a route of its layer, every place and point inside the map.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "BoardTestSupport.h"
#include "battle/GameParams.h"
#include "battle/LevelLoader.h"
#include "battle/RouteChoice.h"
#include "battle/mlUnitInfo.h"
#include "engine/Log.h"

namespace {

// The base set-up runs first, so the search path set here is the one in force in the test body.
// The mlUnitInfo object is shared and outlives a test, so it is cleared on both sides: before, so
// that no entry from another test's data is used, and after, so that shipped entries do not reach
// the next test.
class ShippedLevels : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        bw::FileUtils::instance().setSearchPaths({std::string(BW_ASSETS_DIR) + "/"});
        mlUnitInfo::shared().clear();
    }
    void TearDown() override {
        mlUnitInfo::shared().clear();
        BoardFixture::TearDown();
    }
    // The margin of 5 is strict on all four sides: on a map 100 wide, x = 5 and x = 95 both fail.
    static bool inside(const bw::Vec2& p, const bw::Size& area) {
        return p.x > 5 && p.y > 5 && p.x < area.width - 5 && p.y < area.height - 5;
    }
};

TEST_F(ShippedLevels, LoadWithoutComplaintAndStayInsideTheMap) {
    for (int index : {0, 1}) {
        for (GameMode mode : {GameMode::normal, GameMode::hard}) {
            SCOPED_TRACE("level " + std::to_string(index) + " " + gameModeToStr(mode));
            bw::LogCapture log;
            const LevelData level = LevelLoader::load(index, mode);
            LevelLoader::loadLevelWaves(level, nullptr);
            // rfind with position 0 can match at the start of the line alone, so 0 means the line
            // begins with the text and any other line gives npos.
            for (const auto& line : log.lines())
                EXPECT_EQ(line.rfind("wave duration", 0), 0u) << line;  // nothing but the durations

            // Level 0 must have one route and level 1 two. A failure here leaves the test at once,
            // so the remaining combinations are not checked.
            ASSERT_EQ(level.creepsRoutes.size(), static_cast<size_t>(index + 1));
            int expectedKey = 0;
            // The key check relies on the container handing out its keys in ascending order.
            for (const auto& [key, route] : level.routesByIndex) {
                EXPECT_EQ(key, expectedKey++);  // numbered from 0 without gaps
                for (const RouteLane* lane : {&route.main, &route.left, &route.right}) {
                    EXPECT_GE(lane->size(), 2u);
                    for (const auto& point : *lane) EXPECT_TRUE(inside(point.position, level.mapSize));
                }
            }
            EXPECT_GE(level.towerPlaces.size(), 8u);
            for (const auto& place : level.towerPlaces) {
                EXPECT_TRUE(place.active);
                EXPECT_TRUE(inside(place.position, level.mapSize));
            }
            // The thresholds start at 1 because countStars gives 3 stars for 0 lives when they are
            // all 0. With star3 no higher than the starting lives, three stars stay within reach.
            EXPECT_GE(level.params.star1, 1);
            EXPECT_LT(level.params.star1, level.params.star2);
            EXPECT_LT(level.params.star2, level.params.star3);
            EXPECT_LE(level.params.star3, level.params.healths);
        }
    }
}

TEST_F(ShippedLevels, EveryWaveCreepHasARouteOfItsLayer) {
    for (int index : {0, 1}) {
        for (GameMode mode : {GameMode::normal, GameMode::hard}) {
            SCOPED_TRACE("level " + std::to_string(index) + " " + gameModeToStr(mode));
            const LevelData level = LevelLoader::load(index, mode);
            LevelLoader::loadLevelWaves(level, nullptr);
            // The waves are read from the shared generator, which loadLevelWaves has just filled.
            const auto& waves = WaveGenerator::shared().waves();
            EXPECT_GE(waves.size(), 4u);
            // A set holds a layer once however many creeps use it, so the count below is 0 or 1.
            std::set<UnitLayer> layers;
            for (const WaveInfo& wave : waves) {
                EXPECT_FALSE(wave.empty());
                for (size_t k = 0; k < wave.size(); ++k) {
                    const auto& info = mlUnitInfo::shared().info(wave.names[k]);
                    EXPECT_EQ(info.type, UnitType::creep) << wave.names[k];
                    EXPECT_GT(wave.healthRates[k], 0.f);
                    EXPECT_GT(wave.scores[k], 0u);
                    layers.insert(info.layer);
                    // A new generator with the same seed for each creep keeps a route choice
                    // independent of the creeps checked before it.
                    bw::Rand48 random(1);
                    EXPECT_TRUE(
                        getRandomRoute(level.creepsRoutes, info.layer, wave.routeIndexes[k], wave.subtypes[k], random)
                            .found)
                        << wave.names[k];
                }
            }
            // The second level sends flyers as well.
            EXPECT_EQ(layers.count(UnitLayer::sky), index == 1 ? 1u : 0u);
        }
    }
}

TEST_F(ShippedLevels, CatalogueAndBattleParameters) {
    // Without the reset the catalogue could still hold levels read through another search path.
    // The figures below are those of the shipped data and must change along with it.
    LevelParams::shared().reset();
    EXPECT_EQ(LevelParams::shared().getWaveCount(0, false), 6);
    EXPECT_EQ(LevelParams::shared().getWaveCount(1, false), 7);
    EXPECT_EQ(LevelParams::shared().getAwardGold(0, 3, false), 120u);
    EXPECT_EQ(LevelParams::shared().getMaxStars(1, true), 2);
    EXPECT_GT(LevelParams::shared().defaultGold(), 0);
    EXPECT_GT(GameParams::load().maxScoreForStartWave, 0);
}

}  // namespace
