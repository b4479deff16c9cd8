#include <gtest/gtest.h>

#include "app/desktop/BattleScene.h"
#include "app/desktop/DesktopGame.h"
#include "battle/GameBoard.h"
#include "battle/UnitType.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "storage/UserData.h"
#include "../storage/TempDir.h"

namespace {

// The desktop battle screen driven headless by injected clicks, as a player would.
class DesktopBattle : public ::testing::Test {
protected:
    void SetUp() override {
        bw::Director::instance().reset();
        bw::Director::instance().setDesignResolutionSize(1366, 768);
        bw::FileUtils::instance().setWritablePath(temp.path());
        ASSERT_TRUE(desktop::bootGame({BW_ASSETS_DIR, ""}));
    }
    void TearDown() override { bw::Director::instance().reset(); }

    void click(const bw::Vec2& at) {
        auto& input = bw::Director::instance().getEventDispatcher();
        input.injectTouchesBegan({{1, at}});
        input.injectTouchesEnded({{1, at}});
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) bw::Director::instance().step(1.0f / 60);
    }

    TempDir temp;
    bw::LogCapture quiet;
};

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

}  // namespace
