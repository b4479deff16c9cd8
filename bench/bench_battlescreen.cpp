// One frame of the battle screen at the busiest moment of the heaviest shipped level
// (the board's update, the scheduler's other work, the node tree's visit into a draw
// list) against the board's update alone at the same moment. Run side by side:
//   build/bench/bench_battlescreen
#include <benchmark/benchmark.h>

#include "BusyBattle.h"
#include "engine/Director.h"
#include "engine/Renderer.h"

namespace {

using benchsupport::BusyBattle;
using benchsupport::busiestFrame;
using benchsupport::kFrame;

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
