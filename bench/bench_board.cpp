// The board's frame step on a crowded battle (46 towers, 300 creeps alive on three
// routes): time per frame (median and 99th percentile), the share of the frame spent
// choosing targets, and how fast a whole shipped level plays (simulated seconds per
// wall-clock second).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "HeavyBattle.h"
#include "battle/sim/BattleSim.h"
#include "engine/Log.h"

namespace {

void BM_BoardFrameStep(benchmark::State& state) {
    benchsupport::HeavyBattle battle(false);
    GameBoard& board = battle.board();
    using clock = std::chrono::steady_clock;
    std::vector<double> frames;
    double targeting = 0, stepping = 0;
    for (auto _ : state) {
        // Targeting once on its own, for its share; the frame's own pass finds the
        // targets still valid and costs the same.
        const auto t0 = clock::now();
        board.refreshTargetsForTowers();
        const auto t1 = clock::now();
        board.update(1.0f / 60.0f);
        const auto t2 = clock::now();
        const double frame = std::chrono::duration<double, std::micro>(t2 - t1).count();
        targeting += std::chrono::duration<double, std::micro>(t1 - t0).count();
        stepping += frame;
        frames.push_back(frame);
    }
    state.counters["towers"] = static_cast<double>(battle.towers());
    state.counters["creeps"] = static_cast<double>(battle.creeps());
    state.counters["median_us"] = benchsupport::percentile(frames, 0.5);
    state.counters["p99_us"] = benchsupport::percentile(frames, 0.99);
    state.counters["targeting_share"] = stepping > 0 ? targeting / stepping : 0;
}
BENCHMARK(BM_BoardFrameStep)->Iterations(3000)->Unit(benchmark::kMicrosecond);

// Level 0 of the shipped package played through with its script, as the simulator runs it.
void BM_WholeLevelThroughput(benchmark::State& state) {
    bw::setLogSink([](const std::string&) {});
    std::ifstream in(std::string(BW_ASSETS_DIR) + "/scripts/level0.txt");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    const std::optional<SimScript> script = parseSimScript(text, error);
    SimOptions options;
    options.package = BW_ASSETS_DIR;
    options.level = 0;
    double simulated = 0, wall = 0;
    for (auto _ : state) {
        const std::optional<SimResult> result = runSimulation(options, script ? *script : SimScript(), error);
        if (!result) {
            state.SkipWithError(error.c_str());
            break;
        }
        simulated += result->simSeconds;
        wall += result->wallSeconds;
    }
    bw::setLogSink({});
    state.counters["sim_seconds_per_wall_second"] = wall > 0 ? simulated / wall : 0;
}
BENCHMARK(BM_WholeLevelThroughput)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
