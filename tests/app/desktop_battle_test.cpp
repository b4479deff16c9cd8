#include <gtest/gtest.h>

#include "app/desktop/BattleScene.h"
#include "app/desktop/DesktopGame.h"
#include "battle/GameBoard.h"
#include "battle/UnitType.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "battle/sim/BattleSim.h"
#include "battle/sim/SimScript.h"
#include "battle/sim/TraceHash.h"
#include "engine/Random.h"
#include "storage/UserData.h"
#include "DesktopTestSupport.h"

#include <fstream>
#include <sstream>

namespace {

using DesktopBattle = DesktopScreens;

TEST_F(DesktopBattle, ClickingAPlaceThenATowerBuildsIt) {
    // The second level: the first offers no sale.
    auto scene = desktop::BattleScene::create(1, GameMode::normal);
    bw::Director::instance().runWithScene(scene.get());
    frames(2);
    GameBoard& board = scene->board();
    const bw::Vec2 place = board.level().towerPlaces.at(0).position;
    const int goldBefore = board.getMoneyLevel();
    click(place);  // opens the build menu above the place
    frames(1);
    // The first offered tower is the topmost button, 70 above the click.
    click(place + bw::Vec2(0, 70));
    frames(2);
    Unit* tower = board.towerAt(place);
    ASSERT_NE(tower, nullptr);
    EXPECT_LT(board.getMoneyLevel(), goldBefore);
    // Clicking the tower offers upgrade and sale; selling frees the place again.
    click(place);
    frames(1);
    click(place + bw::Vec2(0, 10));  // "Sell" sits under "Upgrade" (50 and 10 above)
    frames(2);
    EXPECT_EQ(board.towerAt(place), nullptr);
}

// The window draws particles, health bars and wave icons on the visual random stream,
// and the director's scheduler runs the battle's timed calls: a demo shown in it must
// still be, frame for frame, the battle the simulator plays with that script and seed.
class ShownDemo : public DesktopBattle, public ::testing::WithParamInterface<const char*> {
protected:
    static SimScript script(const std::string& text) {
        std::string error;
        const std::optional<SimScript> parsed = parseSimScript(text, error);
        EXPECT_TRUE(parsed) << error;
        return parsed.value_or(SimScript{});
    }
    static std::string shippedScript(const std::string& name) {
        std::ifstream in(std::string(BW_ASSETS_DIR) + "/scripts/" + name);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_P(ShownDemo, IsTheSimulatedBattle) {
    const std::string param = GetParam();
    const SimScript orders = script(param.find(' ') == std::string::npos ? shippedScript(param) : param);
    ASSERT_FALSE(orders.actions.empty());

    SimOptions options;
    options.package = std::string(BW_ASSETS_DIR) + "/";
    options.level = 0;
    options.traceHash = true;
    std::string error;
    const std::optional<SimResult> simulated = runSimulation(options, orders, error);
    ASSERT_TRUE(simulated) << error;
    ASSERT_TRUE(desktop::bootGame({BW_ASSETS_DIR, ""}));  // the simulator left the services as it found none

    bw::gameRandom().seed48(options.seed);
    auto scene = desktop::BattleScene::create(0, GameMode::normal);
    scene->setDemoScript(orders);
    TraceHash shown;
    scene->setFrameObserver([&](const GameBoard& board) { shown.addFrame(board); });
    bw::Director::instance().runWithScene(scene.get());
    for (int i = 0; i < 60 * 1200 && !scene->isFinished(); ++i) frames(1);

    EXPECT_EQ(shown.frames(), simulated->frames);
    EXPECT_EQ(TraceHash::text(shown.value()), TraceHash::text(simulated->traceHash));
}

INSTANTIATE_TEST_SUITE_P(Scripts, ShownDemo,
                         ::testing::Values("level0.txt", "0 build 1 cannon\n0 build 0 arrow\n20 hero 600 400\n90 hero 300 300\n"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.index == 0 ? "shipped" : "withTheHero");
                         });

}  // namespace
