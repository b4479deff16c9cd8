// A battle played only through taps on the battle screen ends as the simulator's run of
// the same script does: the screen adds nothing to the battle and loses nothing.
#include "BattleScreenSupport.h"
#include "battle/sim/BattleSim.h"
#include "battle/sim/SimAll.h"
#include "battlescreen/BattleUiPilot.h"
#include "battlescreen/MenuCreateTower.h"
#include "battlescreen/MenuTower.h"
#include "engine/Random.h"
#include "storage/UserData.h"

namespace {

using UiPilot = BattleScreenTest;

// Every level in both modes, in the simulator's campaign order and with its progress
// carried from level to level in one save folder, as `bulwarkia-sim --all` plays them.
TEST_F(UiPilot, TheCampaignEndsOnTheScreenAsInTheSimulator) {
    SimOptions options;
    options.package = BW_ASSETS_DIR;
    options.pictureFolders = {BW_GENERATED_DIR};
    options.all = true;
    options.seed = 1;
    std::string err;
    int status = 0;
    const std::vector<SimResult> simulated = playCampaign(options, err, status);
    ASSERT_EQ(status, 0) << err;
    ASSERT_EQ(simulated.size(), 2u * static_cast<size_t>(campaignLevelCount(BW_ASSETS_DIR)));
    // The simulator puts the search paths back but resets the services; open ours again.
    SetUp();

    for (const SimResult& sim : simulated) {
        const std::string name = "level " + std::to_string(sim.level) + (sim.mode == GameMode::hard ? " hard" : " normal");
        std::string error;
        const auto script = readSimScriptFile(campaignScriptPath(BW_ASSETS_DIR, sim.level, sim.mode), error);
        ASSERT_TRUE(script) << name << ": " << error;

        bw::gameRandom().seed48(options.seed);
        UserData::shared().write("lastgameresult", 0);
        scene = GameScene::create(sim.level, sim.mode);
        ASSERT_TRUE(scene) << name;
        auto& director = bw::Director::instance();
        if (director.getRunningScene()) director.replaceScene(scene.get());
        else director.runWithScene(scene.get());
        auto pilot = BattleUiPilot::create(*scene->getGameLayer(), *script);
        scene->addChild(pilot.get());
        GameBoard& board = scene->getGameLayer()->getGameBoard();
        const int maxFrames = static_cast<int>((sim.simSeconds + 60) * 60);
        for (int i = 0; i < maxFrames && !board.getIsGameFinished(); ++i) frames(1);
        ASSERT_TRUE(board.getIsGameFinished()) << name << ": the battle did not end within a minute of the simulator's";

        const FinishLevelParams& finish = board.getFinishParams();
        EXPECT_EQ(finish.livesLeft > 0 ? "won" : "lost", sim.result) << name;
        EXPECT_EQ(finish.livesLeft > 0 ? finish.stars : 0, sim.result == "won" ? sim.stars : 0) << name;
        EXPECT_EQ(finish.livesLeft, sim.lives) << name;
        EXPECT_EQ(pilot->ordersLeft(), 0u) << name;
        std::string screenRefusals, simRefusals;
        for (const auto& r : pilot->refusals()) screenRefusals += r.action + ": " + r.reason + "\n";
        for (const auto& r : sim.refused) simRefusals += r.action + ": " + r.reason + "\n";
        EXPECT_EQ(screenRefusals, simRefusals) << name;
        // A refused order leaves no menu open behind it.
        EXPECT_TRUE(scene->getGameLayer()->getMenuCreateTower()->isHidden()) << name;
        EXPECT_TRUE(scene->getGameLayer()->getMenuTower()->isHidden()) << name;
        // Let the level's end run its course (the result is recorded for the next level).
        frames(120);
    }
}

}  // namespace

namespace {

// An order the screen refuses (the purse too short) is dropped with the simulator's
// reason, and the menu it opened is closed again, so the next order finds the screen free.
TEST_F(UiPilot, ARefusedOrderClosesTheMenuItOpened) {
    std::string error;
    const auto script = parseSimScript("3 build 0 cannon\n3 build 1 cannon\n3 build 2 cannon\n3 build 3 cannon\n", error);
    ASSERT_TRUE(script) << error;
    GameLayer& battle = start(0);
    auto pilot = BattleUiPilot::create(battle, *script);
    scene->addChild(pilot.get());
    frames(60 * 8);
    ASSERT_EQ(pilot->ordersLeft(), 0u);
    ASSERT_FALSE(pilot->refusals().empty()) << "four cannons cost more than the first gold";
    EXPECT_EQ(pilot->refusals().back().reason, "not enough gold");
    EXPECT_TRUE(battle.getMenuCreateTower()->isHidden()) << "the refused order's menu is closed";
}

}  // namespace
