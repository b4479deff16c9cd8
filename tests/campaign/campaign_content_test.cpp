// The shipped campaign as content: every level file is playable geometry (roads inside
// the area the targeting sees, tower places beside the roads), uses the wave forms the
// designers rely on, sends creeps where its wave icons will show, and gets harder from
// one level to the next.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "CampaignFixture.h"
#include "app/art/MapScenery.h"
#include "battle/LevelLoader.h"
#include "battle/LevelParams.h"
#include "battle/RouteChoice.h"
#include "battle/WaveGenerator.h"
#include "battle/mlUnitInfo.h"
#include "core/Convert.h"
#include "core/FileLog.h"
#include "engine/Log.h"

namespace {

// Targeting ignores units within 5 of the border; roads keep well clear of that strip.
constexpr float kRouteMargin = 20;
// A place nearer than this to a road's centre line would cover the road.
constexpr float kPlaceOffRoad = 45;
// A place farther than this from every route is out of reach of most towers.
constexpr float kPlaceNearRoad = 150;
// The levels before this one are the short introduction.
constexpr int kFirstFullLevel = 2;

// Counts map files from map0 upwards and stops at the first number with no file, so a gap hides
// the levels after it: with map0, map1 and map3 present the answer is 2. The path is relative and
// resolves through the search paths the fixture sets, so call this from inside a test body.
int levelCount() {
    int count = 0;
    while (isFileExist("ini/maps/map" + std::to_string(count) + ".xml")) ++count;
    return count;
}

// The "health" a creep description gives (its own default; waves multiply it).
float creepHealth(const std::string& name) {
    // The file is opened by its full path under the assets folder, not through the search paths. A
    // description that does not load counts as 0, and so does a missing "health" attribute, so
    // such a creep adds nothing to a level's total.
    pugi::xml_document doc;
    if (!doc.load_file((std::string(BW_ASSETS_DIR) + "/ini/units/" + name + ".xml").c_str())) return 0;
    return doc.document_element().attribute("health").as_float();
}

// Which of the three forms each wave element of a list uses.
std::set<std::string> waveForms(const pugi::xml_node& list) {
    std::set<std::string> forms;
    for (pugi::xml_node wave = list.child("wave"); wave; wave = wave.next_sibling()) {
        // Waves marked "dev" are skipped, so a form used just in a development wave does not count
        // as present.
        if (strToBool(wave.attribute("dev").as_string("no"))) continue;
        // The order of the checks decides the form: a template name wins over a count, and "list"
        // is what remains when there is neither. A wave with both a template and count="5" is
        // recorded as "template".
        if (!std::string(wave.attribute("template").as_string()).empty()) forms.insert("template");
        else if (wave.attribute("count").as_int() != 0) forms.insert("count");
        else forms.insert("list");
    }
    return forms;
}

class CampaignContent : public CampaignFixture {
protected:
    // Holds its own copy of the waves next to the level, so two loads can be compared side by
    // side, as the difficulty test does with the normal and the hard mode.
    struct Loaded {
        LevelData level;
        std::vector<WaveInfo> waves;
    };
    static Loaded load(int index, GameMode mode) {
        bw::LogCapture quiet;  // the loader's "wave duration" lines
        Loaded loaded{LevelLoader::load(index, mode), {}};
        // The waves do not come back from this call but land in the shared generator, so they have
        // to be copied out right after it, before another load uses the same generator.
        LevelLoader::loadLevelWaves(loaded.level, nullptr);
        const auto& waves = WaveGenerator::shared().waves();
        loaded.waves.assign(waves.begin(), waves.end());
        return loaded;
    }
    // The health a mode sends in all: every creep's default health times its multipliers.
    static double totalHealth(const Loaded& loaded) {
        // Creep health 100 with a wave multiplier of 1.5 and a level rate of 2 adds 300. Names and
        // health rates are parallel arrays, read with the same index.
        double total = 0;
        for (const WaveInfo& wave : loaded.waves)
            for (size_t k = 0; k < wave.size(); ++k)
                total += creepHealth(wave.names[k]) * wave.healthRates[k] * loaded.level.params.rate;
        return total;
    }
};

TEST_F(CampaignContent, SixLevelsOrMoreEachInTheCatalogue) {
    const int count = levelCount();
    EXPECT_GE(count, 6);
    std::vector<unsigned> threeStarAwards;
    for (int index = 0; index < count; ++index) {
        SCOPED_TRACE("level " + std::to_string(index));
        LevelParams& catalogue = LevelParams::shared();
        // Stops the test at a level without stars in the catalogue, since the award checks below
        // would have no entry to judge.
        ASSERT_GT(catalogue.getMaxStars(index, false), 0) << "no entry in ini/levels.xml";
        // Together with the next check this makes the awards strictly rising with the stars; equal
        // awards for one and two stars fail.
        EXPECT_LT(catalogue.getAwardGold(index, 1, false), catalogue.getAwardGold(index, 2, false));
        EXPECT_LT(catalogue.getAwardGold(index, 2, false), catalogue.getAwardGold(index, 3, false));
        EXPECT_GE(catalogue.getMaxStars(index, true), 1);
        EXPECT_GT(catalogue.getAwardGold(index, 1, true), 0u);
        threeStarAwards.push_back(catalogue.getAwardGold(index, 3, false));
    }
    // Later levels pay more.
    EXPECT_TRUE(std::is_sorted(threeStarAwards.begin(), threeStarAwards.end()));
}

TEST_F(CampaignContent, RoutesStayInsideTheMapAndPlacesBesideTheRoads) {
    for (int index = 0; index < levelCount(); ++index) {
        SCOPED_TRACE("level " + std::to_string(index));
        bw::LogCapture log;
        const LevelData level = LevelLoader::load(index, GameMode::normal);
        // The message is built only when the check fails, so front() is never called on an empty
        // log.
        EXPECT_TRUE(log.lines().empty()) << log.lines().front();
        EXPECT_TRUE(level.root.attribute("mapsize")) << "the map pictures and the game area read it";
        const bw::Size area = level.mapSize;

        ASSERT_GE(level.creepsRoutes.size(), 1u);
        EXPECT_LE(level.creepsRoutes.size(), 3u);
        // Counts along with the loop, so keys 0, 2 fail at the second entry, where 1 is expected.
        int expectedKey = 0;
        for (const auto& [key, route] : level.routesByIndex) {
            EXPECT_EQ(key, expectedKey++) << "waves name routes by position: keys run 0, 1, 2 …";
            // The side lanes are held to the same margin as the main one, since a bend near the
            // border can push an outer lane over it while the main lane stays inside.
            for (const RouteLane* lane : {&route.main, &route.left, &route.right}) {
                EXPECT_GE(lane->size(), 2u);
                for (const RoutePoint& point : *lane) {
                    const bw::Vec2& p = point.position;
                    // On an area 1000 wide, x has to lie from 20 to 980, both ends included.
                    EXPECT_TRUE(p.x >= kRouteMargin && p.y >= kRouteMargin && p.x <= area.width - kRouteMargin &&
                                p.y <= area.height - kRouteMargin)
                        << "route " << key << " point " << p.x << "," << p.y;
                }
            }
        }

        EXPECT_GE(level.towerPlaces.size(), 6u);
        EXPECT_LE(level.towerPlaces.size(), 12u);
        for (size_t i = 0; i < level.towerPlaces.size(); ++i) {
            const TowerPlaseDef& place = level.towerPlaces[i];
            // Starts at the largest float so that the first route's distance replaces it.
            float nearest = std::numeric_limits<float>::max();
            for (const TripleRoute& route : level.creepsRoutes) {
                const float d = art::laneDistance(place.position, route.main);
                nearest = std::min(nearest, d);
                // Only earth routes forbid a place on top of them. Other routes still count
                // towards the nearest distance, so a place under a sky lane can be within reach
                // because of that lane alone.
                if (route.type == UnitLayer::earth) {
                    EXPECT_GE(d, kPlaceOffRoad) << "place " << i << " is on a road";
                }
            }
            EXPECT_LE(nearest, kPlaceNearRoad) << "place " << i << " is out of reach";
            EXPECT_TRUE(place.active) << "place " << i;
            // Compares with the earlier places only, so each pair is measured once and a place is
            // never measured against itself.
            for (size_t j = 0; j < i; ++j)
                EXPECT_GE(place.position.distance(level.towerPlaces[j].position), 70.f)
                    << "places " << j << " and " << i << " overlap";
        }
    }
}

TEST_F(CampaignContent, EveryModeHasMeaningfulStarsAndEnoughWavesOfEveryForm) {
    for (int index = 0; index < levelCount(); ++index) {
        for (GameMode mode : {GameMode::normal, GameMode::hard}) {
            SCOPED_TRACE("level " + std::to_string(index) + " " + gameModeToStr(mode));
            const Loaded loaded = load(index, mode);
            const LevelModeParams& params = loaded.level.params;
            // Fails when the parameters were read from a node of another name, for example when
            // the hard mode ended up with the normal mode's node.
            EXPECT_TRUE(loaded.level.paramsNode.name() == std::string(gameModeToStr(mode)))
                << "each mode has its own parameters";
            EXPECT_GT(params.startScore, 0);
            // Read as a chain, the four checks demand 1 <= star1 < star2 < star3 <= healths, so a
            // mode needs at least 3 healths to pass.
            EXPECT_GE(params.star1, 1);
            EXPECT_LT(params.star1, params.star2);
            EXPECT_LT(params.star2, params.star3);
            EXPECT_LE(params.star3, params.healths);

            const size_t waves = loaded.waves.size();
            EXPECT_LE(waves, 15u);
            // Levels 0 and 1 get by with four waves; from level 2 on eight are needed.
            if (index >= kFirstFullLevel) EXPECT_GE(waves, 8u);
            else EXPECT_GE(waves, 4u);
            // Compares whole sets, so a mode that leaves out one of the three forms fails. The
            // forms are taken from the level's XML node, because the generated waves no longer
            // show how they were written.
            EXPECT_EQ(waveForms(loaded.level.wavesNode), (std::set<std::string>{"count", "list", "template"}));
        }
    }
}

TEST_F(CampaignContent, EveryCreepHasARouteAndEveryWaveAnIcon) {
    for (int index = 0; index < levelCount(); ++index) {
        for (GameMode mode : {GameMode::normal, GameMode::hard}) {
            SCOPED_TRACE("level " + std::to_string(index) + " " + gameModeToStr(mode));
            const Loaded loaded = load(index, mode);
            const auto& routes = loaded.level.creepsRoutes;
            // Collects the route positions used in this mode alone, so a route walked just in the
            // other mode does not help.
            std::set<size_t> walked;
            for (const WaveInfo& wave : loaded.waves) {
                SCOPED_TRACE("wave " + std::to_string(wave.index));
                // Has to stop the test here, because front() is called further down on this wave's
                // lists.
                ASSERT_FALSE(wave.empty());
                for (size_t k = 0; k < wave.size(); ++k) {
                    const auto& info = mlUnitInfo::shared().info(wave.names[k]);
                    EXPECT_EQ(info.type, UnitType::creep) << wave.names[k];
                    EXPECT_GT(wave.healthRates[k], 0.f) << wave.names[k];
                    EXPECT_GT(wave.scores[k], 0u) << wave.names[k];
                    const auto position = chooseRoutePosition(routes, info.layer, wave.routeIndexes[k]);
                    // An assertion rather than an expectation, as the position is dereferenced on
                    // the next line.
                    ASSERT_TRUE(position) << wave.names[k] << " has no route of its layer";
                    walked.insert(*position);
                }
                // The wave icon is put on the route the first creep names, and only when
                // that creep lives on that route's layer; without it the wave cannot be
                // started early.
                const size_t first = static_cast<size_t>(wave.routeIndexes.front());
                // Guards the index below. A negative route index turns into a huge value in the
                // cast to size_t and fails here too.
                ASSERT_LT(first, routes.size());
                EXPECT_EQ(routes[first].type, mlUnitInfo::shared().info(wave.names.front()).layer);
            }
            // The set holds distinct positions, so its size reaches the number of routes only when
            // none is left out.
            EXPECT_EQ(walked.size(), routes.size()) << "a road no creep ever walks";
        }
    }
}

TEST_F(CampaignContent, DifficultyGrowsAndTheCampaignEndsWithABoss) {
    const int count = levelCount();
    double previousNormal = 0;
    bool skySeen = false;
    for (int index = 0; index < count; ++index) {
        SCOPED_TRACE("level " + std::to_string(index));
        const Loaded normal = load(index, GameMode::normal);
        const Loaded hard = load(index, GameMode::hard);
        const double normalHealth = totalHealth(normal), hardHealth = totalHealth(hard);
        // The introduction levels are not compared, but their totals are still stored, so level 2
        // has to send more than level 1.
        if (index >= kFirstFullLevel) {
            EXPECT_GT(normalHealth, previousNormal) << "a level sends less than the one before";
        }
        previousNormal = normalHealth;
        EXPECT_GT(hardHealth, normalHealth);
        EXPECT_LT(hard.level.params.healths, normal.level.params.healths);
        // Accumulates over the levels: one sky route anywhere in the campaign is enough for the
        // check after the loop.
        for (const TripleRoute& route : normal.level.creepsRoutes) skySeen |= route.type == UnitLayer::sky;

        if (index == count - 1) {
            for (const Loaded* mode : {&normal, &hard}) {
                // The boss may stand anywhere in the last wave, but both modes need one there.
                const auto& last = mode->waves.back().names;
                EXPECT_NE(std::find(last.begin(), last.end(), "creep_boss"), last.end())
                    << gameModeToStr(mode->level.mode) << ": the last wave brings no boss";
            }
        }
    }
    EXPECT_TRUE(skySeen) << "no level has a sky lane";
}

}  // namespace
