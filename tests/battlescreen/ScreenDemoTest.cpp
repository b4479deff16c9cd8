// A simulator script shown on the battle screen is, frame for frame, the battle the
// simulator plays with that script and seed: the screen draws particles, health bars and
// wave icons on the visual random stream, and the director's scheduler runs the battle's
// timed calls, yet the board goes through the same states.
#include "BattleScreenSupport.h"
#include "battle/sim/BattleSim.h"
#include "battle/sim/SimScript.h"
#include "battle/sim/TraceHash.h"
#include "battlescreen/ScreenDemo.h"
#include "engine/Random.h"

namespace {

class ShownDemo : public BattleScreenTest, public ::testing::WithParamInterface<const char*> {
protected:
    static SimScript script(const std::string& text) {
        std::string error;
        const std::optional<SimScript> parsed = parseSimScript(text, error);
        EXPECT_TRUE(parsed) << error;
        return parsed.value_or(SimScript{});
    }
};

TEST_P(ShownDemo, IsTheSimulatedBattle) {
    const std::string param = GetParam();
    const SimScript orders = script(param.find(' ') == std::string::npos ? shipped("scripts/" + param) : param);
    ASSERT_FALSE(orders.actions.empty());

    SimOptions options;
    options.package = std::string(BW_ASSETS_DIR) + "/";
    options.level = 0;
    options.traceHash = true;
    std::string error;
    const std::optional<SimResult> simulated = runSimulation(options, orders, error);
    ASSERT_TRUE(simulated) << error;
    // The simulator left the services as it found none: the screen's are booted again.
    ASSERT_TRUE(desktop::bootGame({BW_ASSETS_DIR, BW_GENERATED_DIR}));
    bw::FileUtils::instance().setSearchPaths({content.path(), BW_ASSETS_DIR, BW_GENERATED_DIR});
    xmlLoader::clearCache();

    bw::gameRandom().seed48(options.seed);
    scene = GameScene::create(0, GameMode::normal);
    ASSERT_TRUE(scene);
    std::shared_ptr<ScreenDemo> demo = ScreenDemo::attach(layer(), orders);
    bw::Director::instance().runWithScene(scene.get());
    TraceHash shown;
    for (int i = 0; i < 60 * 1200 && !board().getIsGameFinished(); ++i) {
        frames(1, static_cast<float>(ScreenDemo::kFrameTime));
        shown.addFrame(board());
    }

    EXPECT_EQ(shown.frames(), simulated->frames);
    EXPECT_EQ(demo->frames(), simulated->frames);
    EXPECT_EQ(TraceHash::text(shown.value()), TraceHash::text(simulated->traceHash));
    // The same orders refused for the same reasons (the simulator adds calls still waiting
    // for an icon at the end; these scripts leave none).
    ASSERT_EQ(demo->refused().size(), simulated->refused.size());
    for (size_t i = 0; i < demo->refused().size(); ++i) {
        EXPECT_EQ(demo->refused()[i].action, simulated->refused[i].action);
        EXPECT_EQ(demo->refused()[i].reason, simulated->refused[i].reason);
    }
    EXPECT_EQ(board().getFinishParams().stars, simulated->stars);
    EXPECT_EQ(board().getFinishParams().livesLeft > 0 ? "won" : "lost", simulated->result);
}

constexpr const char* kScriptNames[] = {"shipped", "withTheHero", "withRefusals"};

// The shipped script calls waves (icon presses, early bonuses); the second lets the idle
// player tap the first icon, builds on the first frame and sends the hero; the third has
// orders the menus refuse and calls a wave while one runs.
INSTANTIATE_TEST_SUITE_P(Scripts, ShownDemo,
                         ::testing::Values("level0.txt",
                                           "0 build 1 cannon\n0 build 0 arrow\n20 hero 600 400\n90 hero 300 300\n",
                                           "0 sell 0\n0 build 0 cannon\n0 build 1 cannon\n1 build 99 arrow\n"
                                           "0 wave\n30 wave\n30 wave\n60 upgrade 0\n"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(kScriptNames[info.index]);
                         });

}  // namespace
