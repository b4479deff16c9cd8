// From the campaign map to a battle and back, headless and in each language: a flag opens
// the launch layer, "play" hands over to the loading screen and the battle, the battle is
// won through its board, and leaving it shows a new map with the next level's flag, the
// path to it and the award of the quest the battle completed.
#include <gtest/gtest.h>

#include <ostream>

#include "battle/GameBoard.h"
#include "progression/LaunchGameLayer.h"
#include "progression/LevelLoadingScene.h"
#include "progression/MapPath.h"
#include "MapScreenSupport.h"

namespace {

struct RoadCase {
    std::string code;
    std::string play, level, normal, claim;
};

void PrintTo(const RoadCase& c, std::ostream* os) { *os << c.code; }

class MapRoad : public ::testing::TestWithParam<RoadCase> {
protected:
    MapRoad() : f(GetParam().code) {}
    MapScreenFixture f;
};

TEST_P(MapRoad, FlagLaunchBattleAndBackToTheNextFlag) {
    const RoadCase& c = GetParam();
    bw::testing::ScreenDriver& driver = f.driver;
    ASSERT_TRUE(f.showMap());
    EXPECT_EQ(driver.text("maplayer/menu/play/caption"), c.play);
    EXPECT_EQ(f.flagImage(0), "images/mapscene/flag_active.png");
    EXPECT_EQ(f.flagImage(1), "images/mapscene/flag_locked.png");
    EXPECT_FALSE(driver.savePicture("map_fresh_" + c.code).empty());

    ASSERT_TRUE(driver.tap(MapScreenFixture::flag(0)));
    driver.advance(0.5f);
    auto* launch = dynamic_cast<LaunchGameLayer*>(driver.find("launchgame"));
    ASSERT_TRUE(launch);
    EXPECT_EQ(launch->getLevelIndex(), 0);
    EXPECT_EQ(driver.text("launchgame/title"), c.level);
    EXPECT_EQ(driver.text("launchgame/number"), "1");
    EXPECT_EQ(driver.text("launchgame/menu/mode/normal/text"), c.normal);
    EXPECT_FALSE(driver.visible("launchgame/stars/1")) << "no star won yet";
    EXPECT_FALSE(driver.savePicture("map_launch_" + c.code).empty());

    ASSERT_TRUE(driver.tap("launchgame/menu/play"));
    EXPECT_TRUE(f.stepUntil<LevelLoadingScene>(2)) << "the loading screen comes first";
    GameScene* game = f.stepUntil<GameScene>(30);
    ASSERT_TRUE(game);
    EXPECT_EQ(game->getLevelIndex(), 0);

    // Won through the board: the player starts the waves, they are all out and every
    // creep that still comes falls.
    GameBoard& board = game->getGameLayer()->getGameBoard();
    game->getGameLayer()->startWave(nullptr, 0, 0);
    board.onFinishWaves();
    for (int i = 0; i < 600 && !board.getIsGameFinished(); ++i) {
        for (const auto& unit : board.units())
            if (unit->getType() == UnitType::creep) unit->setCurrentHealth(0);
        driver.frames(1);
    }
    ASSERT_TRUE(board.getIsGameFinished());
    ASSERT_GE(board.getFinishParams().stars, 1);
    EXPECT_EQ(f.store().level_getCountPassed(), 1);
    game->exit();
    MapScene* map = f.stepUntil<MapScene>(1);
    ASSERT_TRUE(map);
    driver.advance(5);  // the path to the new flag has faded in

    EXPECT_EQ(f.flagImage(0), "images/mapscene/flag_done.png");
    EXPECT_TRUE(driver.visible(MapScreenFixture::flag(0) + "/star1"));
    EXPECT_EQ(f.flagImage(1), "images/mapscene/flag_active.png");
    EXPECT_EQ(f.flagImage(2), "images/mapscene/flag_locked.png");
    const MapLayer& layer = *map->getMapLayer();
    const auto& l = layer.getLocations();
    const size_t reached = buildPoints(l[0].pos, l[0].controlA, l[0].controlB, l[1].pos).size();
    ASSERT_GT(layer.getPathDots().size(), reached);
    for (size_t i = 0; i < layer.getPathDots().size(); ++i)
        EXPECT_EQ(layer.getPathDots()[i]->getOpacity(), i < reached ? 255 : 48) << "dot " << i;

    // The battle completed the first quest: its icon shows the award, which pays once.
    ASSERT_TRUE(driver.visible("maplayer/questsmenu/firstwin/ready"));
    EXPECT_FALSE(driver.savePicture("map_after_win_" + c.code).empty());
    const int gold = ScoreCounter::shared().getMoney(ScoreCounter::kGold);
    ASSERT_TRUE(driver.tap("maplayer/questsmenu/firstwin"));
    driver.advance(0.5f);
    ASSERT_TRUE(driver.visible("questwindow/menu/award"));
    EXPECT_FALSE(driver.visible("questwindow/menu/awardlock"));
    EXPECT_EQ(driver.text("questwindow/menu/award"), c.claim);
    EXPECT_FALSE(driver.savePicture("map_quest_" + c.code).empty());
    const bw::Vec2 award = driver.centre("questwindow/menu/award");
    for (int i = 0; i < 2; ++i) {  // a double click
        driver.fingerDown(0, award);
        driver.fingerUp(0, award);
    }
    driver.frames(1);
    driver.advance(1);
    EXPECT_EQ(ScoreCounter::shared().getMoney(ScoreCounter::kGold), gold + 50);
    EXPECT_EQ(driver.text("scores/valuegold"), "@" + std::to_string(gold + 50));
    EXPECT_FALSE(driver.find("questwindow")) << "closed after the claim";
    EXPECT_FALSE(driver.find("maplayer/questsmenu/firstwin"));
    EXPECT_TRUE(driver.find("maplayer/questsmenu/arrowmaster")) << "the quest that waited for it";
    EXPECT_TRUE(driver.find(MapScreenFixture::flag(1)));
}

INSTANTIATE_TEST_SUITE_P(Languages, MapRoad,
                         ::testing::Values(RoadCase{"en", "Play", "Level", "Normal", "Claim"},
                                           RoadCase{"de", "Spielen", "Level", "Normal", "Abholen"}),
                         [](const auto& info) { return info.param.code; });

}  // namespace
