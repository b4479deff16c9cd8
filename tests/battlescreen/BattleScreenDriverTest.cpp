// The battle screen played through the screen driver as a player plays it: taps on what
// the screen shows, reached by the node paths of its descriptions, and the picture of a
// battle kept as an artefact.
#include <filesystem>
#include <set>

#include "BattleScreenSupport.h"
#include "battle/GameParams.h"
#include "battle/Hero.h"
#include "battle/WaveGenerator.h"
#include "battle/mlTowersInfo.h"
#include "battlescreen/MenuCreateTower.h"
#include "battlescreen/TowerPlace.h"
#include "battlescreen/WaveIcon.h"
#include "engine/RasterRenderer.h"
#include "support/ScreenDriver.h"

namespace {

using bw::testing::ScreenDriver;

constexpr const char* kBuild = "gamelayer/interface/menucreatetower/content/menu/";
constexpr const char* kTower = "gamelayer/interface/menutower/content/menu/";
constexpr const char* kDig = "gamelayer/interface/menudig/content/menu/";
constexpr const char* kHud = "gamelayer/interface/menu/";
constexpr const char* kWaveIcon = "gamelayer/interface/waveicon/icon";

class BattleScreenDriven : public BattleScreenTest {
protected:
    // The battle of `level` on the driver, played until the camera flight has ended.
    void play(ScreenDriver& driver, int level) {
        scene = GameScene::create(level, GameMode::normal);
        ASSERT_TRUE(scene);
        driver.run(scene.get());
        for (int i = 0; i < 240 && !layer().isTouchNormal(); ++i) driver.frames(1);
        ASSERT_TRUE(layer().isTouchNormal());
    }
    void tapPlace(ScreenDriver& driver, const bw::Vec2& mapPoint) { driver.tap(layer().mapToScreen(mapPoint)); }
    static std::string at(const char* menu, const std::string& item) { return std::string(menu) + item; }
};

TEST_F(BattleScreenDriven, APlayerBuildsUpgradesSellsDigsCallsAWaveAndRestarts) {
    std::string level = shipped("ini/maps/map1.xml");
    const std::string closed = "<place x=\"300\" y=\"280\" active=\"yes\"/>";
    ASSERT_NE(level.find(closed), std::string::npos);
    level.replace(level.find(closed), closed.size(), "<place x=\"300\" y=\"280\" active=\"no\"/>");
    write("ini/maps/map1.xml", level);
    ScreenDriver driver;
    play(driver, 1);
    const bw::Vec2 place = layer().getTowerPlaces().at(1)->getPosition();
    ASSERT_TRUE(layer().getTowerPlaceInLocation(place)->getActive());
    const auto& towers = mlTowersInfo::shared();

    // Build: the place, the tower's button, its confirmation.
    const int gold = board().getMoneyLevel();
    tapPlace(driver, place);
    driver.advance(0.7f);  // the opening animation holds taps back
    ASSERT_TRUE(driver.tap(at(kBuild, "arrow")));
    EXPECT_TRUE(driver.visible(at(kBuild, "confirm")));
    ASSERT_TRUE(driver.tap(at(kBuild, "confirm")));
    ASSERT_NE(board().towerAt(place), nullptr);
    EXPECT_EQ(board().getMoneyLevel(), gold - static_cast<int>(towers.getCost("arrow", 1)));
    EXPECT_FALSE(driver.visible(at(kBuild, "arrow")));

    // Upgrade, then sell (armed, then confirmed), through the tower menu.
    tapPlace(driver, place);
    ASSERT_TRUE(driver.tap(at(kTower, "upgrade")));
    ASSERT_NE(board().towerAt(place), nullptr);
    EXPECT_EQ(board().towerAt(place)->getLevel(), 2u);
    tapPlace(driver, place);
    const int beforeSale = board().getMoneyLevel();
    ASSERT_TRUE(driver.tap(at(kTower, "sell")));
    ASSERT_TRUE(driver.tap(at(kTower, "confirm")));
    EXPECT_EQ(board().towerAt(place), nullptr);
    EXPECT_EQ(board().getMoneyLevel(), beforeSale + static_cast<int>(towers.getSellCost("arrow", 2)));

    // Dig the closed place open.
    TowerPlace* shut = layer().getTowerPlaceInLocation({300, 280});
    ASSERT_TRUE(shut);
    tapPlace(driver, shut->getPosition());
    ASSERT_TRUE(driver.tap(at(kDig, "dig")));
    ASSERT_TRUE(driver.tap(at(kDig, "confirm")));
    EXPECT_TRUE(shut->getActive());

    // A tap on open ground closes an open menu.
    tapPlace(driver, place);
    ASSERT_TRUE(driver.visible(at(kBuild, "arrow")));
    driver.advance(0.7f);
    driver.tap(bw::Vec2(683, 120));
    EXPECT_FALSE(driver.visible(at(kBuild, "arrow")));
    EXPECT_EQ(layer().getSelectedPlace(), nullptr);

    // 2x and back: the scheduler's time scale, the other button shown.
    ASSERT_TRUE(driver.tap(at(kHud, "timefast")));
    EXPECT_FLOAT_EQ(bw::Director::instance().getScheduler().getTimeScale(), 2.0f);
    EXPECT_TRUE(driver.visible(at(kHud, "timenorm")));
    ASSERT_TRUE(driver.tap(at(kHud, "timenorm")));
    EXPECT_FLOAT_EQ(bw::Director::instance().getScheduler().getTimeScale(), 1.0f);

    // The first wave's icon starts it (no countdown, no bonus); the next one, tapped
    // while its bar fills, pays what is left of the bonus.
    for (int i = 0; i < 600 && !driver.visible(kWaveIcon); ++i) driver.frames(1);
    ASSERT_TRUE(driver.tap(kWaveIcon));
    ASSERT_EQ(WaveGenerator::shared().getWaveIndex(), 1);
    for (int i = 0; i < 60 * 60 && !driver.visible(kWaveIcon); ++i) driver.frames(1);
    ASSERT_TRUE(driver.visible(kWaveIcon));
    const WaveIconModel& clock = layer().getWaveIcons().front()->clock();
    ASSERT_TRUE(clock.hasCountdown());
    driver.fingerDown(0, driver.centre(kWaveIcon));
    driver.frames(1);
    const int expected = WaveGenerator::earlyStartBonus(GameParams::load().maxScoreForStartWave, clock.elapsed(),
                                                        clock.total());
    const int beforeCall = board().getMoneyLevel();
    driver.fingerUp(0, driver.centre(kWaveIcon));
    EXPECT_GT(expected, 0);
    EXPECT_EQ(board().getMoneyLevel(), beforeCall + expected);
    driver.frames(1);
    EXPECT_EQ(WaveGenerator::shared().getWaveIndex(), 2);
    EXPECT_FALSE(driver.visible(kWaveIcon)) << "the icons go with the call";

    // Hero mode and a move order.
    auto* hero = dynamic_cast<Hero*>(board().getHero().get());
    ASSERT_TRUE(hero);
    ASSERT_TRUE(driver.tap(at(kHud, "hero")));
    ASSERT_TRUE(layer().isTouchHero());
    const bw::Vec2 post = board().getCreepsRoutes().at(0).main.at(1).position;
    tapPlace(driver, post);
    EXPECT_TRUE(layer().isTouchNormal()) << "the hero took the order";
    EXPECT_LT(hero->getBasePosition().distance(post), 3.0f);

    // Restart in place: a fresh layer with the level's gold, its places free again.
    GameLayer* old = &layer();
    scene->restartLevel();
    ASSERT_NE(&layer(), old);
    for (int i = 0; i < 240 && !layer().isTouchNormal(); ++i) driver.frames(1);
    EXPECT_EQ(board().getMoneyLevel(), gold);
    tapPlace(driver, place);
    EXPECT_TRUE(driver.visible(at(kBuild, "arrow")));
}

// Gestures that are not taps select nothing, open no menu and leave no mark.
struct Gesture {
    const char* name;
    std::function<void(ScreenDriver&, const bw::Vec2&)> make;
};

void PrintTo(const Gesture& g, std::ostream* os) { *os << g.name; }

class NotATap : public BattleScreenDriven, public ::testing::WithParamInterface<Gesture> {};

TEST_P(NotATap, SelectsNothing) {
    ScreenDriver driver;
    play(driver, 1);
    layer().getScroller()->setScroll(1.5f, {683, 384});  // zoomed in: the map can move
    driver.frames(1);
    const bw::Vec2 place = layer().mapToScreen(layer().getTowerPlaces().at(1)->getPosition());
    GetParam().make(driver, place);
    driver.frames(2);
    EXPECT_EQ(layer().getSelectedPlace(), nullptr);
    EXPECT_FALSE(driver.visible(at(kBuild, "arrow")));
    EXPECT_EQ(driver.find("gamelayer/emptytouch"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Gestures, NotATap,
    ::testing::Values(Gesture{"Drag", [](ScreenDriver& d, const bw::Vec2& p) { d.drag(p, p + bw::Vec2(120, 0)); }},
                      Gesture{"DragAwayAndBack",
                              [](ScreenDriver& d, const bw::Vec2& p) {
                                  d.fingerDown(0, p);
                                  d.frames(1);
                                  for (float dx : {40.0f, 80.0f, 120.0f, 60.0f, 10.0f}) {
                                      d.fingerMove(0, p + bw::Vec2(dx, 0));
                                      d.frames(1);
                                  }
                                  d.fingerUp(0, p + bw::Vec2(10, 0));
                              }},
                      Gesture{"PinchOut", [](ScreenDriver& d, const bw::Vec2& p) { d.pinch(p, 60, 200); }},
                      Gesture{"PinchIn", [](ScreenDriver& d, const bw::Vec2& p) { d.pinch(p, 200, 60); }},
                      Gesture{"Wheel", [](ScreenDriver& d, const bw::Vec2& p) { d.wheel(1, p); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A picture of the first level at 10 s of play (a tower built, the first wave called),
// kept in the build tree; only checked for not being blank.
TEST_F(BattleScreenDriven, ThePictureOfTheFirstLevelAtTenSecondsIsKept) {
    ScreenDriver driver;
    play(driver, 0);
    const bw::Vec2 place = layer().getTowerPlaces().at(0)->getPosition();
    tapPlace(driver, place);
    driver.advance(0.7f);
    ASSERT_TRUE(driver.tap(at(kBuild, "cannon")));
    ASSERT_TRUE(driver.tap(at(kBuild, "confirm")));
    for (int i = 0; i < 600 && !driver.visible(kWaveIcon); ++i) driver.frames(1);
    ASSERT_TRUE(driver.tap(kWaveIcon));
    const float played = static_cast<float>(bw::Director::instance().getTotalFrames()) * driver.step();
    driver.advance(10.0f - played);

    const std::string path = driver.savePicture("battle-level0-10s");
    ASSERT_FALSE(path.empty());
    EXPECT_TRUE(std::filesystem::is_regular_file(path)) << path;
    bw::RasterRenderer picture({1366, 768}, 683, 384);
    bw::Director::instance().drawScene(picture);
    std::set<uint32_t> colours;
    for (int y = 0; y < 384; y += 4)
        for (int x = 0; x < 683; x += 4) {
            const bw::Color4B c = picture.pixelAt(x, y);
            colours.insert(static_cast<uint32_t>(c.r) << 16 | static_cast<uint32_t>(c.g) << 8 | c.b);
        }
    EXPECT_GT(colours.size(), 100u) << "a map, units and the HUD, not a blank frame";
}

}  // namespace
