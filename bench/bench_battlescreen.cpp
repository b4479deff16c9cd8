// One frame of the battle screen at the busiest moment of the heaviest shipped level
// (the board's update, the scheduler's other work, the node tree's visit into a draw
// list) against the board's update alone at the same moment. Run side by side:
//   build/bench/bench_battlescreen
#include <benchmark/benchmark.h>

#include "BenchPackage.h"
#include "app/desktop/DesktopGame.h"
#include "battle/ScoreCounter.h"
#include "battlescreen/GameScene.h"
#include "battlescreen/WaveIcon.h"
#include "engine/Director.h"
#include "engine/Random.h"
#include "engine/Renderer.h"

namespace {

constexpr int kHeaviestLevel = 5;
constexpr float kFrame = 1.0f / 60;
constexpr int kSearchFrames = 60 * 240;

// The battle after `frames` frames of a player who calls every wave as soon as its icon
// shows and whose lives never run out.
class BusyBattle {
public:
    explicit BusyBattle(int frames) {
        benchsupport::useShippedPackage();
        bw::Director::instance().reset();
        bw::Director::instance().setDesignResolutionSize(1366, 768);
        desktop::bootGame({BW_ASSETS_DIR, BW_GENERATED_DIR});
        bw::gameRandom().seed48(5);
        bw::visualRandom().seed48(5);
        scene = GameScene::create(kHeaviestLevel, GameMode::normal);
        bw::Director::instance().runWithScene(scene.get());
        for (int i = 0; i < frames; ++i) step();
    }
    ~BusyBattle() {
        scene = nullptr;
        bw::Director::instance().reset();
    }
    void step() {
        ScoreCounter::shared().setMoney(ScoreCounter::kLives, 1000, false);
        GameLayer& layer = *scene->getGameLayer();
        if (!layer.getWaveIcons().empty() && layer.getWaveIcons().front()->isVisible())
            layer.getWaveIcons().front()->on_click(nullptr);
        bw::Director::instance().step(kFrame);
    }
    GameBoard& board() { return scene->getGameLayer()->getGameBoard(); }

    IntrusivePtr<GameScene> scene;
};

// The frame with the most units on the board.
int busiestFrame() {
    static const int frame = [] {
        BusyBattle battle(0);
        size_t most = 0;
        int at = 0;
        for (int i = 0; i < kSearchFrames && !battle.board().getIsGameFinished(); ++i) {
            battle.step();
            if (battle.board().units().size() > most) {
                most = battle.board().units().size();
                at = i + 1;
            }
        }
        return at;
    }();
    return frame;
}

void BM_BattleScreenFrame(benchmark::State& state) {
    BusyBattle battle(busiestFrame());
    bw::RecordingRenderer renderer;
    state.counters["units"] = static_cast<double>(battle.board().units().size());
    for (auto _ : state) {
        battle.step();
        bw::Director::instance().drawScene(renderer);
        benchmark::DoNotOptimize(renderer.quads().data());
    }
    state.counters["quads"] = static_cast<double>(renderer.quads().size());
}

void BM_BoardUpdateAlone(benchmark::State& state) {
    BusyBattle battle(busiestFrame());
    state.counters["units"] = static_cast<double>(battle.board().units().size());
    for (auto _ : state) battle.board().update(kFrame);
}

// A few seconds of battle from the same moment, so both stay near it.
BENCHMARK(BM_BattleScreenFrame)->Iterations(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BoardUpdateAlone)->Iterations(300)->Unit(benchmark::kMicrosecond);

}  // namespace
