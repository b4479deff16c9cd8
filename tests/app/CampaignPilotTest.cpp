// The whole campaign played through the screens from the title on a fresh save ends, level
// by level and mode by mode, as the simulator's whole-campaign run: the screens add nothing
// to the battles and lose nothing.
#include "StartupSupport.h"
#include "battle/sim/BattleSim.h"
#include "battle/sim/SimAll.h"
#include "progression/CampaignUiPilot.h"
#include "storage/UserData.h"

namespace {

class CampaignPilot : public StartedGame {};

TEST_F(CampaignPilot, TheCampaignThroughTheScreensEndsAsTheSimulatorsRun) {
    SimOptions options;
    options.package = BW_ASSETS_DIR;
    options.pictureFolders = {BW_GENERATED_DIR};
    options.all = true;
    std::string err;
    int status = 0;
    const std::vector<SimResult> simulated = playCampaign(options, err, status);
    ASSERT_EQ(status, 0) << err;
    // The simulator resets the services; the game starts afresh after it.
    SetUp();
    launch();

    std::string error;
    CampaignUiPilot::Options pilotOptions;
    pilotOptions.package = BW_ASSETS_DIR;
    pilotOptions.seed = options.seed;
    auto pilot = CampaignUiPilot::start(pilotOptions, error);
    ASSERT_TRUE(pilot) << error;
    double battleSeconds = 0;
    for (const SimResult& r : simulated) battleSeconds += r.simSeconds;
    // The battles, their loading screens and a minute per level for the screens between.
    const long frameCap = static_cast<long>((battleSeconds + 12 * 72) * 60);
    for (long i = 0; i < frameCap && !pilot->isFinished(); ++i) driver.frames(1);
    ASSERT_TRUE(pilot->isFinished()) << pilot->report();
    EXPECT_TRUE(pilot->problems().empty()) << pilot->report();

    for (const SimResult& sim : simulated) {
        const std::string name = "level " + std::to_string(sim.level) + " " + gameModeToStr(sim.mode);
        const SimResult* ui = nullptr;
        for (const SimResult& r : pilot->results())
            if (r.level == sim.level && r.mode == sim.mode) ui = &r;
        if (!ui) {
            ADD_FAILURE() << name << ": not played through the screens";
            continue;
        }
        EXPECT_EQ(ui->result, sim.result) << name;
        EXPECT_EQ(ui->stars, sim.stars) << name;
        EXPECT_EQ(ui->lives, sim.lives) << name;
        std::string screenRefusals, simRefusals;
        for (const auto& r : ui->refused) screenRefusals += r.action + ": " + r.reason + "\n";
        for (const auto& r : sim.refused) simRefusals += r.action + ": " + r.reason + "\n";
        EXPECT_EQ(screenRefusals, simRefusals) << name;
        // What the screens recorded is what the battle gave.
        EXPECT_EQ(UserData::shared().level_getScoresByIndex(sim.level, sim.mode == GameMode::hard ? 1 : 0),
                  sim.result == "won" ? sim.stars : 0)
            << name;
    }
    EXPECT_TRUE(pilot->visitedInventory()) << pilot->report();
    EXPECT_TRUE(pilot->tookDailyAward()) << pilot->report();
    std::printf("%s", pilot->report().c_str());
}

}  // namespace
