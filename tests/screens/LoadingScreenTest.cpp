// The loading screen: its hint counter, its bar over 10.1 s, the units it counts in a
// level, the atlases it loads, and the hand-over to the battle only once both the time is
// up and the loader has finished.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "battlescreen/GameScene.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "factory/Factory.h"
#include "lang/Language.h"
#include "progression/LevelLoadingScene.h"
#include "progression/MapScene.h"
#include "scenes/LayerLoader.h"
#include "storage/TempDir.h"
#include "storage/UserData.h"
#include "support/ScreenDriver.h"
#include "support/ShippedPackage.h"

namespace {

// Base of the screen tests. Members are built in order and destroyed in reverse, so the package is
// in place before the driver starts and is still there when the driver goes.
class LoadingScreen : public ::testing::Test {
protected:
    void SetUp() override { package.setMacro("common_atlas", "images/images.plist"); }

    // Null while another scene, or none, is running, so tests use it both to wait for the battle
    // and to prove that it has not started.
    GameScene* runningGame() const { return dynamic_cast<GameScene*>(bw::Director::instance().getRunningScene()); }
    // A folder searched before the package, for a level or description of the test's own.
    void front(const std::string& file, const std::string& text) {
        // Call this before creating the screen: the creep counts can be read right after `create`,
        // without a frame having run.
        own.write(file, text);
        bw::FileUtils::instance().addSearchPath(own.path(), true);
    }

    bw::testing::ShippedPackage package;
    bw::testing::ScreenDriver driver;
    TempDir own;
};

// One row of the hint table. The hint shown is the counter modulo the four hints, so a counter of
// 5 shows hint 1.
struct HintCase {
    int counter;   // "level_loading_hint_index" before the screen
    int shown;     // the hint it shows
    std::string character;
};

// Joins the fixture with the table, so each row runs with the same SetUp as the plain tests.
class LoadingHints : public LoadingScreen, public ::testing::WithParamInterface<HintCase> {};

TEST_P(LoadingHints, ShowTheCountersHintAndCharacterAndCountOn) {
    // Written before `create`, which both reads the counter and advances it.
    UserData::shared().write("level_loading_hint_index", GetParam().counter);
    auto scene = LevelLoadingScene::create(0, GameMode::normal);
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->getHintIndex(), GetParam().shown);
    // The stored counter is not wrapped: 4 shows hint 0 but is saved as 5.
    EXPECT_EQ(UserData::shared().get<int>("level_loading_hint_index", 0), GetParam().counter + 1);
    auto* advice = dynamic_cast<bw::Label*>(scene->getChildByPath("cloud/advice"));
    ASSERT_NE(advice, nullptr);
    EXPECT_EQ(advice->getString(), Language::shared().string("loading_advice" + std::to_string(GetParam().shown), 10));
    // Checks the four characters in turn, so the one that belongs to the hint must be visible and
    // the other three hidden.
    for (const char* character : {"light", "armored", "flyer", "healer"})
        EXPECT_EQ(scene->getChildByPath(std::string("characters/") + character)->isVisible(),
                  GetParam().character == character)
            << character;
}

// Four hints: past the last one the counter wraps by "hintmax".
INSTANTIATE_TEST_SUITE_P(Shipped, LoadingHints,
                         ::testing::Values(HintCase{0, 0, "light"}, HintCase{3, 3, "healer"}, HintCase{4, 0, "light"},
                                           HintCase{5, 1, "armored"}));

// Neither screen is run: creating one is enough to move the counter on, even while the first is
// still alive.
TEST_F(LoadingScreen, EachVisitShowsTheNextHint) {
    auto first = LevelLoadingScene::create(0, GameMode::normal);
    auto second = LevelLoadingScene::create(0, GameMode::normal);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->getHintIndex(), 0);
    EXPECT_EQ(second->getHintIndex(), 1);
}

TEST_F(LoadingScreen, TheBarFillsOverTenSecondsThenTheBattleTakesOverWithTheUnitCount) {
    auto scene = LevelLoadingScene::create(0, GameMode::normal);
    ASSERT_TRUE(scene);
    // The replay is counted when the screen is created, before its first frame and before any
    // battle.
    EXPECT_EQ(UserData::shared().level_getReplayCount(0, 0), 1);
    const unsigned units = scene->countUnits();
    EXPECT_GT(units, 0u);
    driver.run(scene.get());
    EXPECT_NE(driver.find("progress/bar"), nullptr);
    // Half of 10.1 s, so the bar stands near 50 percent; the tolerance of 1 absorbs the frame
    // steps.
    driver.advance(5.05f);
    EXPECT_NEAR(scene->getProgressTimer()->getPercentage(), 50.0f, 1.0f);
    EXPECT_TRUE(scene->isResourcesReady());
    driver.savePicture("loading_en");
    // The resources are ready here, yet the battle has to wait for the time.
    EXPECT_EQ(runningGame(), nullptr);
    // 5.05 + 5.1 = 10.15 s, just past the 10.1 s the bar takes.
    driver.advance(5.1f);
    GameScene* game = runningGame();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->getGameLayer()->getCountUnitsOnLevel(), units);
    // Leaving the battle leads to a new map.
    game->exit();
    // The change of scene shows after a frame. `game` is not used past this point, since its scene
    // has been replaced.
    driver.frames(1);
    EXPECT_NE(dynamic_cast<MapScene*>(bw::Director::instance().getRunningScene()), nullptr);
}

TEST_F(LoadingScreen, TheEndOfTheBattleShowsItsResultWhoseCloseLeadsToTheMap) {
    auto scene = LevelLoadingScene::create(0, GameMode::normal);
    driver.run(scene.get());
    driver.advance(10.2f);
    GameScene* game = runningGame();
    ASSERT_NE(game, nullptr);
    FinishLevelParams won;
    won.stars = 3;
    won.livesLeft = 5;
    won.startLives = 20;
    // Reports a made-up victory straight to the layer, so no wave has to be played to reach the
    // result window.
    game->getGameLayer()->onFinishGame(won);
    driver.advance(1.5f);
    EXPECT_EQ(runningGame(), game) << "the result comes first, over the battle";
    ASSERT_TRUE(driver.visible("victory/menu/close"));
    ASSERT_TRUE(driver.tap("victory/menu/close"));
    driver.advance(1.0f);
    EXPECT_NE(dynamic_cast<MapScene*>(bw::Director::instance().getRunningScene()), nullptr) << "its close leads to the map";
}

TEST_F(LoadingScreen, AJumpPastTheTimeFillsTheBarAndStartsTheBattleInThatFrame) {
    auto scene = LevelLoadingScene::create(0, GameMode::normal);
    driver.run(scene.get());
    // A few frames let the loader finish first, which leaves the time as the one condition still
    // open.
    driver.frames(3);
    ASSERT_TRUE(scene->isResourcesReady());
    // 20 s of 10.1 s would be about 198 percent; the bar must stop at exactly 100.
    scene->update(20.0f);
    EXPECT_FLOAT_EQ(scene->getProgressTimer()->getPercentage(), 100.0f);
    driver.frames(1);
    EXPECT_NE(runningGame(), nullptr);
}

TEST_F(LoadingScreen, TheBattleWaitsForTheLoaderEvenWhenTheTimeIsUp) {
    auto scene = LevelLoadingScene::create(0, GameMode::normal);
    EXPECT_FALSE(scene->isResourcesReady()) << "nothing has loaded before the first frame";
    // The opposite order to the test above: the time runs out before the screen has run a frame,
    // so the loader is what the battle waits for.
    scene->update(20.0f);
    EXPECT_FLOAT_EQ(scene->getProgressTimer()->getPercentage(), 100.0f);
    driver.run(scene.get());
    EXPECT_EQ(runningGame(), nullptr);
    // The limit of 120 frames makes a loader that never finishes fail the test instead of hanging
    // it.
    for (int i = 0; i < 120 && !runningGame(); ++i) driver.frames(1);
    EXPECT_TRUE(scene->isResourcesReady());
    EXPECT_NE(runningGame(), nullptr);
}

TEST_F(LoadingScreen, CountsWavesTheirCreepsAndTheWavesUnitsGenerate) {
    // Covers the ways a wave can name its creeps: by its own name and count, through a template,
    // as a list of children, and with a negative count. The `creep` with an empty name must add
    // nothing.
    front("ini/maps/map90.xml", R"(<map>
  <waves>
    <wave name="creep_light" count="3"/>
    <wave name="creep_fast" count="2" template="ini/maps/bastra_part.xml"/>
    <wave><creep name="creep_light"/><creep name="spawner"/><creep name=""/></wave>
    <wave template="ini/waves/column.xml" count="4"/>
    <wave name="creep_boss" count="-5"/>
  </waves>
  <waves_hard><wave name="creep_armored" count="7"/></waves_hard>
</map>)");
    // The file is named after the creep "spawner", which is how the count finds the wave that this
    // unit generates.
    front("ini/units/spawner.xml",
          "<unit><events><eventlist><wavegenerator><wave><creep name=\"creep_spawn\"/><creep name=\"creep_spawn\"/>"
          "</wave></wavegenerator></eventlist></events></unit>");
    auto normal = LevelLoadingScene::create(90, GameMode::normal);
    // creep_light is 3 from the first wave plus 1 from the list. The one spawner adds its 2
    // creep_spawn. A count of -5 leaves an entry of 0 rather than reducing the sum, so the total
    // is 4 + 18 + 1 + 2 + 0 = 25.
    const std::map<std::string, unsigned> expected{
        {"creep_light", 4}, {"creep_fast", 18}, {"spawner", 1}, {"creep_spawn", 2}, {"creep_boss", 0}};
    EXPECT_EQ(normal->getCreepCounts(), expected);
    EXPECT_EQ(normal->countUnits(), 25u);
    auto hard = LevelLoadingScene::create(90, GameMode::hard);
    // Hard mode reads `waves_hard` in place of the normal waves, not in addition to them.
    EXPECT_EQ(hard->getCreepCounts(), (std::map<std::string, unsigned>{{"creep_armored", 7}}));
}

TEST_F(LoadingScreen, ALevelsDevelopmentCopyWinsAndAMissingLevelCountsNothing) {
    front("ini/maps/map91.xml", "<map><waves><wave name=\"creep_light\" count=\"1\"/></waves></map>");
    front("ini/maps/map91_d.xml", "<map><waves><wave name=\"creep_fast\" count=\"2\"/></waves></map>");
    // The two files are not merged: the creep_light of map91.xml is gone once map91_d.xml exists.
    EXPECT_EQ(LevelLoadingScene::create(91, GameMode::normal)->getCreepCounts(),
              (std::map<std::string, unsigned>{{"creep_fast", 2}}));
    // Capturing starts before `create`, because the missing file is reported during it. The screen
    // is still built, with no creeps and a single report.
    bw::LogCapture log;
    auto missing = LevelLoadingScene::create(77, GameMode::normal);
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->getCreepCounts().empty());
    EXPECT_EQ(log.count("[ini/maps/map77.xml]"), 1u);
}

TEST_F(LoadingScreen, AMissingLevelStillHandsOverAfterTheTimeWithNoUnits) {
    auto scene = LevelLoadingScene::create(77, GameMode::normal);
    driver.run(scene.get());
    // Without a level there are still the screen's own resources to load, and the hand-over
    // follows the same two conditions.
    driver.advance(10.2f);
    GameScene* game = runningGame();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->getGameLayer()->getCountUnitsOnLevel(), 0u);
}

TEST_F(LoadingScreen, OptionalAtlasesLoadOnlyForCreepsOfTheLevel) {
    // `bundle` ties an optional atlas to a creep. Level 0 has creep_light but no creep_moon, so 1
    // common atlas and 1 optional one make 2 textures.
    front("ini/levelloadingscene.xml", R"(<levelloadingscene type="node"><resources>
  <atlases><atlas path="pack/common.plist" name="common"/></atlases>
  <optional>
    <atlas path="pack/light.plist" name="light" bundle="creep_light"/>
    <atlas path="pack/moon.plist" name="moon" bundle="creep_moon"/>
  </optional>
</resources></levelloadingscene>)");
    auto scene = LevelLoadingScene::create(0, GameMode::normal);
    // The loader's list is complete once the screen is created, so it can be checked without
    // running a frame.
    auto* loader = dynamic_cast<LayerLoader*>(scene->getChildByTag(LevelLoadingScene::kLoaderTag));
    ASSERT_NE(loader, nullptr);
    EXPECT_FALSE(loader->isVisible());
    EXPECT_EQ(loader->getTextureCount(), 2u) << "common and light, no moon";
}

TEST_F(LoadingScreen, TheFactoryBuildsGame0AsTheFirstLevelsLoadingScreen) {
    // `built` owns the scene; the cast pointer below only borrows it.
    const IntrusivePtr<bw::Scene> built = Factory::shared().buildScene("game0");
    auto* scene = dynamic_cast<LevelLoadingScene*>(built.get());
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->getLevelIndex(), 0);
    EXPECT_EQ(scene->getMode(), GameMode::normal);
}

// A plain test rather than the fixture, whose package is built with the default language. The
// fresh store starts at hint 0, so the text expected is the one for light creeps.
TEST(LoadingScreenInGerman, ShowsTheHintInGerman) {
    bw::testing::ShippedPackage package("de");
    bw::testing::ScreenDriver driver;
    auto scene = LevelLoadingScene::create(0, GameMode::normal);
    driver.run(scene.get());
    EXPECT_EQ(driver.text("cloud/advice"),
              "Leichte Kreaturen kommen in Scharen: Pfeiltürme dünnen sie günstig aus.");
    driver.advance(1.0f);
    driver.savePicture("loading_de");
}

}  // namespace
