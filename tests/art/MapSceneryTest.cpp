// The map pictures' scenery: markers at both ends of every road, scattered pieces that keep
// off the roads and the tower places, the same placement on every run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/art/MapScenery.h"
#include "battle/LevelLoader.h"
#include "engine/FileUtils.h"

namespace {

// Checks the pieces art::placeScenery puts on each shipped level against that level's own roads,
// tower places and map size. The fixture points the shared FileUtils search path at the assets
// folder before a test and puts the old list back afterwards. The tests walk the levels by index,
// load each with LevelLoader, and pass the index on as the placement seed. Pieces of kind
// "entrance" and "keep" are road markers and follow other rules than the scattered ones. Heights
// grow upwards, so a piece's crown is at y + crown.
class MapScenery : public ::testing::Test {
protected:
    void SetUp() override {
        _saved = bw::FileUtils::instance().searchPaths();
        // The FileUtils instance outlives the test, so the previous paths are saved first; without
        // the restore in TearDown, later tests in the same process would search the assets folder.
        bw::FileUtils::instance().setSearchPaths({std::string(BW_ASSETS_DIR) + "/"});
    }
    void TearDown() override { bw::FileUtils::instance().setSearchPaths(_saved); }

    // Probes map0.xml, map1.xml and so on until one does not exist, so the numbering must have no
    // gap: with map0, map1 and map3 the result is 2. Gives 0 when there is no map0.
    static int levelCount() {
        int count = 0;
        while (std::filesystem::exists(std::string(BW_ASSETS_DIR) + "/ini/maps/map" + std::to_string(count) + ".xml"))
            ++count;
        return count;
    }

private:
    std::vector<std::string> _saved;
};

TEST_F(MapScenery, EveryShippedLevelKeepsItsRoadsAndTowerPlacesClear) {
    // With no levels the loop would not run at all and the test would pass without checking
    // anything.
    ASSERT_GT(levelCount(), 0);
    for (int index = 0; index < levelCount(); ++index) {
        SCOPED_TRACE("level " + std::to_string(index));
        const LevelData level = LevelLoader::load(index, GameMode::normal);
        ASSERT_TRUE(level.root);
        const std::vector<art::SceneryPiece> pieces = art::placeScenery(level, index);
        size_t roads = 0, entrances = 0, keeps = 0, scattered = 0;
        // Adds 1 for each route that is not in the sky and has a non-empty main path; this is the
        // upper limit for the marker counts checked below.
        for (const TripleRoute& route : level.creepsRoutes) roads += route.type != UnitLayer::sky && !route.main.empty();
        for (const art::SceneryPiece& piece : pieces) {
            // Markers are counted and left out of the clearance checks, which hold for scattered
            // pieces only.
            if (piece.kind == "entrance") { ++entrances; continue; }
            if (piece.kind == "keep") { ++keeps; continue; }
            ++scattered;
            // The distance is measured from the piece's centre, so its radius is added: a piece of
            // radius 10 must be centred at least kRoadClearance + 10 from the roads.
            EXPECT_GE(art::distanceToRoads(level, piece.x, piece.y), art::kRoadClearance + piece.radius)
                << piece.kind << " at " << piece.x << "," << piece.y;
            // The crown gets the same test as the foot, because a tall piece can stand clear of a
            // road and still cover it higher up.
            EXPECT_GE(art::distanceToRoads(level, piece.x, piece.y + piece.crown), art::kRoadClearance + piece.radius)
                << piece.kind << "'s crown at " << piece.x << "," << piece.y;
            for (const TowerPlaseDef& place : level.towerPlaces) {
                EXPECT_GE(place.position.distance({piece.x, piece.y}), art::kPlaceClearance + piece.radius)
                    << piece.kind << " at " << piece.x << "," << piece.y;
                EXPECT_GE(place.position.distance({piece.x, piece.y + piece.crown}), art::kPlaceClearance + piece.radius)
                    << piece.kind << "'s crown at " << piece.x << "," << piece.y;
            }
            // Only the foot has to lie on the map; the radius and the crown may reach over the
            // edge.
            EXPECT_TRUE(piece.x >= 0 && piece.y >= 0 && piece.x <= level.mapSize.width &&
                        piece.y <= level.mapSize.height);
            // Foot and crown of the piece are each measured against foot and crown of every
            // marker, four distances a pair. Radii of 30 and 10 need at least 40, so touching is
            // allowed and overlapping is not.
            for (const art::SceneryPiece& marker : pieces) {
                if (marker.kind != "entrance" && marker.kind != "keep") continue;
                for (float up : {0.0f, marker.crown})
                    for (float own : {0.0f, piece.crown})
                        EXPECT_GE(bw::Vec2(marker.x, marker.y + up).distance({piece.x, piece.y + own}),
                                  marker.radius + piece.radius)
                            << piece.kind << " at " << piece.x << "," << piece.y << " stands in the " << marker.kind;
            }
        }
        // One marker per road end; roads that share an end share it.
        for (const art::SceneryPiece& piece : pieces) {
            if (piece.kind == "entrance" || piece.kind == "keep") {
                // The top 48 units are kept for the bar, and a marker needs twice its crown below
                // that. On a map 768 high, a crown of 60 allows a foot no higher than 768 - 48 -
                // 120 = 600.
                EXPECT_LE(piece.y + 48 + 2 * piece.crown, level.mapSize.height) << piece.kind << " under the battle's bar";
            }
        }
        // Three roads may have one to three entrances, depending on how many ends they share. A
        // level without a ground road fails here, since no count is both at least 1 and at most 0.
        EXPECT_TRUE(entrances >= 1 && entrances <= roads) << entrances << " entrances for " << roads << " roads";
        EXPECT_TRUE(keeps >= 1 && keeps <= roads) << keeps << " keeps for " << roads << " roads";
        EXPECT_GT(scattered, 10u) << "a map with hardly any scenery";
        // Drawn from the back (top of the picture) to the front.
        for (size_t i = 1; i < pieces.size(); ++i) EXPECT_GE(pieces[i - 1].y, pieces[i].y);
    }
}

// Places the same level twice with seed 5 and once with seed 6: the first two results must match
// piece by piece, the third must differ.
TEST_F(MapScenery, PlacementDependsOnlyOnTheLevelAndTheSeed) {
    const LevelData level = LevelLoader::load(0, GameMode::normal);
    ASSERT_TRUE(level.root);
    const auto a = art::placeScenery(level, 5), b = art::placeScenery(level, 5), c = art::placeScenery(level, 6);
    // Compares kind and position in list order. Exact float comparison is intended, as equal input
    // has to give equal results, not merely close ones.
    auto same = [](const std::vector<art::SceneryPiece>& x, const std::vector<art::SceneryPiece>& y) {
        if (x.size() != y.size()) return false;
        for (size_t i = 0; i < x.size(); ++i)
            if (x[i].kind != y[i].kind || x[i].x != y[i].x || x[i].y != y[i].y) return false;
        return true;
    };
    EXPECT_TRUE(same(a, b));
    EXPECT_FALSE(same(a, c)) << "the seed changes nothing";
}

}  // namespace

namespace {

// The decorations the level files place stand on free ground, off the roads, the tower
// places and the road markers, clear of the bar at the top and the unit info icons'
// column at the right; and the picture's own scenery leaves their ground free.
TEST_F(MapScenery, DecorationsOfTheShippedLevelsStandOnGroundKeptFreeForThem) {
    // Summed over all levels, so a single level may have no decorations as long as the total is
    // above 12.
    size_t placed = 0;
    for (int index = 0; index < levelCount(); ++index) {
        SCOPED_TRACE("level " + std::to_string(index));
        const LevelData level = LevelLoader::load(index, GameMode::normal);
        const std::vector<art::SceneryPiece> pieces = art::placeScenery(level, index);
        const std::vector<bw::Vec2> spots = art::decorationSpots(level);
        placed += spots.size();
        for (size_t i = 0; i < spots.size(); ++i) {
            const bw::Vec2& spot = spots[i];
            // A decoration is tested at two points, its foot and the point kDecorationHeight above
            // it.
            const bw::Vec2 top(spot.x, spot.y + art::kDecorationHeight);
            for (const bw::Vec2& p : {spot, top}) {
                EXPECT_GE(art::distanceToRoads(level, p.x, p.y), art::kRoadClearance + art::kDecorationClearance)
                    << "decoration " << i << " at " << spot.x << "," << spot.y << " is on a road";
                for (const TowerPlaseDef& place : level.towerPlaces)
                    EXPECT_GE(place.position.distance(p), art::kPlaceClearance + art::kDecorationClearance)
                        << "decoration " << i << " at " << spot.x << "," << spot.y << " covers a tower place";
            }
            EXPECT_LE(top.y, level.mapSize.height - 48) << "under the battle's bar";
            // On a map 1366 wide the column starts right of x = 1266, between y = 250 and y = 600;
            // a foot exactly on one of these borders passes.
            EXPECT_FALSE(spot.x > level.mapSize.width - 100 && spot.y > 250 && spot.y < 600)
                << "decoration " << i << " under the unit info icons";
            // Markers and scattered pieces go through the same check here; the marker flag only
            // selects the wording of the failure.
            for (const art::SceneryPiece& piece : pieces) {
                const bool marker = piece.kind == "entrance" || piece.kind == "keep";
                for (float up : {0.0f, piece.crown})
                    for (const bw::Vec2& p : {spot, top})
                        EXPECT_GE(bw::Vec2(piece.x, piece.y + up).distance(p), piece.radius + art::kDecorationClearance)
                            << (marker ? "decoration in the " : "scenery over the decoration: ") << piece.kind << " at "
                            << piece.x << "," << piece.y;
            }
        }
    }
    EXPECT_GT(placed, 12u) << "the levels place their decorations";
}

}  // namespace
