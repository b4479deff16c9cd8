// Reading level files: file choice, modes and their fallbacks, routes, tower places and
// the units the level places.
#include <gtest/gtest.h>

#include <string>

#include "BoardTestSupport.h"
#include "battle/LevelLoader.h"
#include "engine/Log.h"

namespace {

// Turns numbered level files into LevelData values and compares their fields with fixed
// expectations. Loads go through LevelLoader::load with a level number, a mode and sometimes a
// scale; one test hands an inline document to loadDocument instead. Where log lines matter, a
// LogCapture is created before the load, so that it is already listening when the loader reports.
// The last two tests carry the loaded level one step further, into the battle counters and the
// creep rate.
class LevelLoading : public BoardFixture {};

// Level 2 resolves to the _d file and level 0 to the plain one, so both outcomes of the choice are
// covered. The startScore of 222 and healths of 11 check the content that was loaded, not just the
// path that is reported.
TEST_F(LevelLoading, TheDesignTwinIsPreferredOverThePlainFile) {
    EXPECT_EQ(LevelLoader::levelFilePath(2), "ini/maps/map2_d.xml");
    EXPECT_EQ(LevelLoader::levelFilePath(0), "ini/maps/map0.xml");
    const LevelData level = LevelLoader::load(2, GameMode::normal);
    EXPECT_EQ(level.path, "ini/maps/map2_d.xml");
    EXPECT_EQ(level.params.startScore, 222);
    EXPECT_EQ(level.params.healths, 11);
}

// One row of the mode table: level and mode go into the loader, the rest is what must come out.
// firstUnit is compared only when units is not zero, so the empty name in the last row is never
// checked.
struct ModeCase {
    int level;
    GameMode mode;
    int startScore, healths, star1, star2, star3;
    float rate;
    size_t waves;      // wave elements in the mode's list
    size_t units;      // level units of the mode
    const char* firstUnit;
};

TEST_F(LevelLoading, ModesChooseTheirElementsAndFallBack) {
    const ModeCase cases[] = {
        // normal mode: "normal", "waves", "units"
        {0, GameMode::normal, 250, 20, 1, 10, 18, 1.5f, 3, 3, "creep_light"},
        // hard mode: "hard", "waves_hard", and still "units" because the file has them
        {0, GameMode::hard, 180, 1, 1, 1, 1, 2.5f, 1, 3, "creep_light"},
        // no "hard" element: the root's own attributes; "units_hard" only without "units"
        {3, GameMode::hard, 333, 7, 2, 4, 6, 1.0f, 1, 1, "creep_boss"},
        {3, GameMode::normal, 120, 15, 0, 0, 0, 1.0f, 1, 0, ""},
    };
    for (const auto& c : cases) {
        // The rows share the same expectation lines, so without this trace a failure would not
        // tell which level and mode it belongs to.
        SCOPED_TRACE("level " + std::to_string(c.level) + " mode " + gameModeToStr(c.mode));
        const LevelData level = LevelLoader::load(c.level, c.mode);
        EXPECT_EQ(level.params.startScore, c.startScore);
        EXPECT_EQ(level.params.healths, c.healths);
        EXPECT_EQ(level.params.star1, c.star1);
        EXPECT_EQ(level.params.star2, c.star2);
        EXPECT_EQ(level.params.star3, c.star3);
        EXPECT_FLOAT_EQ(level.params.rate, c.rate);
        size_t waves = 0;
        // The wave elements are counted by walking them; the cast to void only keeps the compiler
        // from warning about the unused loop variable.
        for (auto w : level.wavesNode.children("wave")) (void)w, ++waves;
        EXPECT_EQ(waves, c.waves);
        // An assertion rather than an expectation: it ends the test on a wrong size, so front()
        // below is never called on an empty list.
        ASSERT_EQ(level.units.size(), c.units);
        if (c.units) {
            EXPECT_EQ(level.units.front().name, c.firstUnit);
        }
    }
}

TEST_F(LevelLoading, ParameterDefaultsAndExcludedTowers) {
    const LevelData level = LevelLoader::load(0, GameMode::normal);
    // Comparing whole vectors also fixes the order of the excluded names.
    EXPECT_EQ(level.params.exclude, (std::vector<std::string>{"tesla", "mortar"}));
    EXPECT_FLOAT_EQ(level.params.waveCooldown, 15.f);
    // Level 5 shows the values left when a file says little: rate 1, cooldown 20 instead of the 15
    // of level 0, no healths and nothing excluded.
    const LevelData plain = LevelLoader::load(5, GameMode::normal);
    EXPECT_EQ(plain.params.startScore, 10);
    EXPECT_EQ(plain.params.healths, 0);
    EXPECT_FLOAT_EQ(plain.params.rate, 1.f);
    EXPECT_FLOAT_EQ(plain.params.waveCooldown, 20.f);
    EXPECT_TRUE(plain.params.exclude.empty());
}

TEST_F(LevelLoading, RoutesWithTheirLanesPointsAndScale) {
    // The third argument is the scale for positions. Level 0 is also loaded at 0.5 for the tower
    // places and without a scale elsewhere, so changing its file affects several tests.
    const LevelData level = LevelLoader::load(0, GameMode::normal, 2.0f);
    ASSERT_EQ(level.creepsRoutes.size(), 2u);
    const TripleRoute& earth = level.creepsRoutes[0];
    EXPECT_EQ(earth.type, UnitLayer::earth);
    ASSERT_EQ(earth.main.size(), 3u);
    EXPECT_EQ(earth.main[1].position, bw::Vec2(1200, 800));  // 600 x 400 doubled
    EXPECT_EQ(earth.main[1].trigger, 1);
    EXPECT_FLOAT_EQ(earth.main[1].radius, 30.f);
    EXPECT_EQ(earth.main[1].message, "halfway");
    EXPECT_FALSE(earth.main[1].dynamic);
    EXPECT_TRUE(earth.main[2].dynamic);
    EXPECT_EQ(earth.left.size(), 2u);
    EXPECT_EQ(earth.right.size(), 2u);
    const TripleRoute& sky = level.creepsRoutes[1];
    EXPECT_EQ(sky.type, UnitLayer::sky);
    EXPECT_EQ(sky.main.size(), 2u);
    EXPECT_TRUE(sky.left.empty());  // a missing lane element is an empty lane
    EXPECT_TRUE(sky.right.empty());
    EXPECT_EQ(level.mapSize, bw::Size(2800, 1600));
}

TEST_F(LevelLoading, RouteKeysAreRankedAndADuplicateKeyIsIgnored) {
    bw::LogCapture log;
    const LevelData level = LevelLoader::load(1, GameMode::normal);
    EXPECT_TRUE(log.contains("duplicate routes by index. index[5]"));
    // Both the keyed and the positional container must hold two routes; a duplicate that reached
    // just one of them would make keys and positions disagree.
    ASSERT_EQ(level.routesByIndex.size(), 2u);
    ASSERT_EQ(level.creepsRoutes.size(), 2u);
    // Keys 5 and 7 land at positions 0 and 1; the later route keyed 5 (sky) is dropped.
    EXPECT_EQ(level.creepsRoutes[0].main.front().position, bw::Vec2(10, 50));
    // The dropped route is the sky one, so finding earth here shows that the first route with key
    // 5 wins and is not overwritten by the later one.
    EXPECT_EQ(level.creepsRoutes[0].type, UnitLayer::earth);
    EXPECT_EQ(level.creepsRoutes[1].main.front().position, bw::Vec2(10, 70));
}

TEST_F(LevelLoading, LevelUnitsWalkTheRouteOfTheirKey) {
    bw::LogCapture log;
    const LevelData level = LevelLoader::load(1, GameMode::normal);
    ASSERT_EQ(level.units.size(), 4u);  // the nameless unit is skipped
    EXPECT_TRUE(log.contains("level unit without a name"));

    const LevelUnitDef& walker7 = level.units[0];
    EXPECT_EQ(walker7.name, "walker7");
    ASSERT_TRUE(walker7.route.has_value());
    // Key 7 is the second route by position: level units use keys, waves use positions.
    EXPECT_EQ(walker7.route->front().position, bw::Vec2(10, 70));

    const LevelUnitDef& walker5 = level.units[1];
    ASSERT_TRUE(walker5.route.has_value());
    EXPECT_EQ(walker5.route->front().position, bw::Vec2(10, 50));
    EXPECT_FLOAT_EQ(walker5.delay, 3.f);

    // Key 6 is a readable number, so routeIndex keeps it, but no route carries that key. The unit
    // stays in the list without a route.
    const LevelUnitDef& lost = level.units[2];
    EXPECT_EQ(lost.routeIndex, std::optional<unsigned>(6));
    EXPECT_FALSE(lost.route.has_value());
    EXPECT_TRUE(log.contains("no route with index [6]"));

    // Here the key text is not a number at all, so even routeIndex stays empty and the log quotes
    // the raw text. Together with the unit above this separates an unknown key from an unreadable
    // one.
    const LevelUnitDef& broken = level.units[3];
    EXPECT_FALSE(broken.routeIndex.has_value());
    EXPECT_FALSE(broken.route.has_value());
    EXPECT_TRUE(log.contains("[seven]"));
}

TEST_F(LevelLoading, LevelUnitElementsKeepOnlyTheirOwnProperties) {
    const LevelData level = LevelLoader::load(0, GameMode::normal);
    ASSERT_EQ(level.units.size(), 3u);
    const LevelUnitDef& first = level.units[0];
    // A missing attribute comes back from pugixml as an empty handle that tests false, so these
    // two lines prove that the loader took routeindex and name out of the element, while z and
    // delay below are still there.
    EXPECT_FALSE(first.element.attribute("routeindex"));
    EXPECT_FALSE(first.element.attribute("name"));
    EXPECT_STREQ(first.element.attribute("z").value(), "3");
    EXPECT_STREQ(first.element.attribute("delay").value(), "0");
    // Asserted first, because the next line dereferences the optional.
    ASSERT_TRUE(first.position.has_value());
    EXPECT_EQ(*first.position, bw::Vec2(150, 400));
    EXPECT_FLOAT_EQ(level.units[1].delay, 3.f);
    EXPECT_FALSE(level.units[2].route.has_value());  // no route index: stands still
    EXPECT_EQ(level.units[2].position, std::optional<bw::Vec2>(bw::Vec2(700, 420)));
}

TEST_F(LevelLoading, TowerPlacesInDocumentOrderWithDefaults) {
    const LevelData level = LevelLoader::load(0, GameMode::normal, 0.5f);
    ASSERT_EQ(level.towerPlaces.size(), 3u);
    // Half scale: 150 x 225 stands for 300 x 450 at scale 1. The rateRadius values below are
    // factors, 1 unless the place gives its own.
    EXPECT_EQ(level.towerPlaces[0].position, bw::Vec2(150, 225));
    EXPECT_TRUE(level.towerPlaces[0].active);
    EXPECT_FLOAT_EQ(level.towerPlaces[0].rateRadius, 1.f);
    EXPECT_FALSE(level.towerPlaces[1].active);
    EXPECT_FLOAT_EQ(level.towerPlaces[1].rateRadius, 1.25f);
    EXPECT_EQ(level.towerPlaces[1].name, "hill");
    EXPECT_FALSE(level.towerPlaces[2].active);  // "active" defaults to no
}

TEST_F(LevelLoading, MissingPartsAreLoggedAndLoadingGoesOn) {
    bw::LogCapture log;
    // Each absent section has its own log line and leaves its list empty, and one gap does not
    // stop the search for the next: all three lines come from this single load.
    const LevelData level = LevelLoader::load(5, GameMode::normal);
    EXPECT_TRUE(log.contains("routesXml Node not found"));
    EXPECT_TRUE(log.contains("placesXml Node not found"));
    EXPECT_TRUE(log.contains("wavesXml Node not found"));
    EXPECT_TRUE(level.creepsRoutes.empty());
    EXPECT_TRUE(level.towerPlaces.empty());
    EXPECT_EQ(level.mapSize, bw::Size(1366, 768));
}

TEST_F(LevelLoading, AFileWithoutRootLoadsAsAnEmptyLevel) {
    for (int index : {4, 42}) {  // damaged, missing
        bw::LogCapture log;
        const LevelData level = LevelLoader::load(index, GameMode::normal);
        EXPECT_TRUE(log.contains("cannot parce file [ini/maps/map" + std::to_string(index) + ".xml]"));
        // The null root is how a caller can tell such a level from a real one that merely has no
        // routes or units.
        EXPECT_FALSE(level.root);
        EXPECT_TRUE(level.creepsRoutes.empty());
        EXPECT_TRUE(level.units.empty());
        EXPECT_EQ(level.params.healths, 0);
    }
}

TEST_F(LevelLoading, MalformedMapSizeKeepsTheDesignSize) {
    // pugixml nodes are only handles into their document, so the document has to outlive every
    // node taken from it.
    auto doc = std::make_shared<pugi::xml_document>();
    // The empty sections are present so that the map size is the one thing wrong with this level.
    doc->load_string(R"(<level mapsize="wide"><routes/><towerplaces/><waves/></level>)");
    bw::LogCapture log;
    const LevelData level = LevelLoader::loadDocument(doc, "inline", 9, GameMode::normal);
    EXPECT_TRUE(log.contains("[wide]"));
    EXPECT_EQ(level.mapSize, bw::Size(1366, 768));
}

TEST_F(LevelLoading, LevelCountersAreSetForTheBattleWithoutSaving) {
    const LevelData level = LevelLoader::load(0, GameMode::normal);
    // A leftover amount from an earlier battle. The 250 expected below shows that the level's
    // score replaces it; adding would give 1249.
    counters().setMoney(ScoreCounter::kBattleGold, 999, false);
    LevelLoader::applyLevelCounters(level);
    EXPECT_EQ(counters().getMoney(ScoreCounter::kBattleGold), 250);
    EXPECT_EQ(counters().getMoney(ScoreCounter::kLives), 20);
    // An entry that was never written reads as an empty string, so the sealed entries 0 and 2 were
    // not touched.
    EXPECT_EQ(user().get_str("scores_L0"), "");
    EXPECT_EQ(user().get_str("scores_L2"), "");
}

TEST_F(LevelLoading, CreepRateUsesTheDifficultyFactorInNormalModeOnly) {
    // Three passed levels with 3 stars each: factor 9 / 7.5 = 1.2 away from the newest level.
    user().level_setCountPassed(3);
    for (int i = 0; i < 3; ++i) Collection::shared().levelResult(i, 3);
    const LevelData normal = LevelLoader::load(0, GameMode::normal);
    // 1.5 from the file times 1.2 gives 1.8. The tolerance allows for float rounding of the
    // product; the hard rate below must stay at the file's 2.5 with the same stars earned.
    EXPECT_NEAR(LevelLoader::creepRate(normal), 1.5f * 1.2f, 1e-5);
    const LevelData hard = LevelLoader::load(0, GameMode::hard);
    EXPECT_FLOAT_EQ(LevelLoader::creepRate(hard), 2.5f);
}

}  // namespace
