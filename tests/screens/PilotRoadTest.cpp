// The first level played through the screens only, as a player's taps would: a flag on
// the map, "play" on the launch layer, the loading screen, the battle by taps on its own
// nodes (the level's shipped script carried out by the battle autopilot), "close" on the
// result layer, and the map again with the next flag open. The battle ends as the
// simulator's run of the same script does.
#include <gtest/gtest.h>

#include "battle/GameBoard.h"
#include "battle/mlTowersInfo.h"
#include "battle/sim/BattleSim.h"
#include "battle/sim/SimAll.h"
#include "battlescreen/BattleUiPilot.h"
#include "battlescreen/TutorialManager.h"
#include "engine/Random.h"
#include "progression/LevelLoadingScene.h"
#include "MapScreenSupport.h"

namespace {

TEST(PilotRoad, TheFirstLevelFromTheMapToTheMapThroughTapsOnly) {
    std::string error;
    const auto script = readSimScriptFile(campaignScriptPath(BW_ASSETS_DIR, 0, GameMode::normal), error);
    ASSERT_TRUE(script) << error;
    SimOptions options;
    options.package = BW_ASSETS_DIR;
    options.pictureFolders = {BW_GENERATED_DIR};
    options.level = 0;
    const auto simulated = runSimulation(options, *script, error);
    ASSERT_TRUE(simulated) << error;

    MapScreenFixture f;
    // The towers a fresh profile has, as a new start of the game unlocks them.
    mlTowersInfo::shared().checkAvailabledTowers();
    bw::testing::ScreenDriver& driver = f.driver;
    ASSERT_TRUE(f.showMap());
    ASSERT_TRUE(driver.tap(MapScreenFixture::flag(0)));
    driver.advance(0.5f);
    ASSERT_TRUE(driver.tap("launchgame/menu/play"));
    ASSERT_TRUE(f.stepUntil<LevelLoadingScene>(2));
    // The simulator's seed, where it sets it: before the battle loads its level.
    bw::gameRandom().seed48(options.seed);
    GameScene* game = f.stepUntil<GameScene>(30);
    ASSERT_TRUE(game);
    auto pilot = BattleUiPilot::create(*game->getGameLayer(), *script);
    game->addChild(pilot.get());
    GameBoard& board = game->getGameLayer()->getGameBoard();
    for (int i = 0; i < 60 * 700 && !board.getIsGameFinished(); ++i) driver.frames(1);
    ASSERT_TRUE(board.getIsGameFinished());
    EXPECT_EQ(board.getFinishParams().livesLeft > 0 ? "won" : "lost", simulated->result);
    EXPECT_EQ(board.getFinishParams().stars, simulated->stars);
    EXPECT_EQ(pilot->refusals().size(), simulated->refused.size());

    driver.advance(6);  // the result layer comes (not straight the map) and counts its gold
    ASSERT_TRUE(driver.visible("victory/menu/close"));
    ASSERT_TRUE(driver.tap("victory/menu/close"));
    ASSERT_TRUE(f.stepUntil<MapScene>(3));
    driver.advance(5);
    EXPECT_EQ(f.flagImage(0), "images/mapscene/flag_done.png");
    EXPECT_EQ(f.flagImage(1), "images/mapscene/flag_active.png");
    EXPECT_EQ(f.store().level_getCountPassed(), 1);
}

}  // namespace
