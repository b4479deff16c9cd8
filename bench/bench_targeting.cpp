// Targeting and the frame step on a crowded battle (40 towers, 30 of them with no creep
// in range; 2,000 creeps alive; projectiles in flight): the spatial index against the
// walk over every unit, whether both play the same battle, how the frame grows with the
// crowd, heap allocations per frame, the whole campaign's pace and peak memory.
//   ./scripts/bench targeting
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "../tests/sim/CrowdBattle.h"
#include "battle/Bullet.h"
#include "battle/sim/BattleSim.h"
#include "battle/sim/SimAll.h"
#include "engine/Log.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kDt = 1.0f / 60.0f;

double micros(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::micro>(b - a).count(); }

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// Creeps that neither die nor arrive while measured; the towers near the roads keep
// firing, so projectiles are always in flight.
CrowdSetup crowd(int creeps, bool index) {
    CrowdSetup setup;
    setup.creeps = creeps;
    setup.idleTowers = 30;
    setup.busyTowers = 10;
    setup.healthRate = 1.0e6f;
    setup.speedRate = 0.02f;
    setup.index = index;
    return setup;
}

size_t projectiles(const GameBoard& board) {
    return static_cast<size_t>(std::count_if(board.units().begin(), board.units().end(),
                                             [](const UnitPointer& u) { return dynamic_cast<const Bullet*>(u.get()); }));
}

size_t creepsAlive(const GameBoard& board) {
    return static_cast<size_t>(std::count_if(board.units().begin(), board.units().end(),
                                             [](const UnitPointer& u) { return u->getType() == UnitType::creep; }));
}

// Five seconds: every medic has healed (every two seconds) and every working list has
// reached its size, so what is measured is the steady state.
constexpr int kWarmUp = 300;

// Targeting on its own (the same pass the frame starts with, on the same state), then
// the whole frame step.
void BM_CrowdedFrame(benchmark::State& state) {
    bw::setLogSink([](const std::string&) {});
    const bool index = state.range(0) != 0;
    const int creeps = static_cast<int>(state.range(1));
    CrowdBattle battle(crowd(creeps, index));
    GameBoard& board = battle.board();
    for (int i = 0; i < kWarmUp; ++i) battle.host().update(kDt);
    std::vector<double> targeting, frames;
    double inFlight = 0;
    const long long allocationsBefore = benchsupport::allocations.load();
    for (auto _ : state) {
        const auto t0 = Clock::now();
        board.refreshTargetsForTowers();
        const auto t1 = Clock::now();
        battle.host().update(kDt);
        const auto t2 = Clock::now();
        targeting.push_back(micros(t0, t1));
        frames.push_back(micros(t1, t2));
        inFlight += static_cast<double>(projectiles(board));
    }
    const double n = static_cast<double>(frames.size());
    state.counters["creeps_alive"] = static_cast<double>(creepsAlive(board));
    state.counters["projectiles"] = inFlight / n;
    state.counters["targeting_us"] = median(targeting);
    state.counters["frame_us"] = median(frames);
    state.counters["allocs_per_frame"] = static_cast<double>(benchsupport::allocations.load() - allocationsBefore) / n;
    state.counters["peak_mb"] = peakMegabytes();
    bw::setLogSink({});
}
BENCHMARK(BM_CrowdedFrame)
    ->ArgNames({"index", "creeps"})
    ->Args({0, 2000})
    ->Args({1, 2000})
    ->Args({1, 1000})
    ->Args({1, 4000})
    ->Iterations(300)
    ->Unit(benchmark::kMicrosecond);

// The same crowded battle played with the index and with the walk, frame by frame
// through the trace hash; fails when they differ.
void BM_CrowdedTraceHashes(benchmark::State& state) {
    bw::setLogSink([](const std::string&) {});
    uint64_t hashes[2] = {0, 0};
    for (auto _ : state) {
        for (int index = 0; index < 2; ++index) {
            CrowdBattle battle(crowd(2000, index != 0));
            for (int f = 0; f < 600; ++f) battle.frame(kDt);
            hashes[index] = battle.traceHash();
        }
    }
    bw::setLogSink({});
    if (hashes[0] != hashes[1]) state.SkipWithError("the index and the walk played different battles");
    state.counters["hashes_equal"] = hashes[0] == hashes[1] ? 1 : 0;
    state.counters["hash_low32"] = static_cast<double>(hashes[1] & 0xffffffffu);
}
BENCHMARK(BM_CrowdedTraceHashes)->Iterations(1)->Unit(benchmark::kMillisecond);

// Frame cost at 4,000 creeps over the cost at 1,000 (index on). The sizes take turns,
// and each keeps its best median, so that a busy machine weighs on both alike.
void BM_FrameScaling(benchmark::State& state) {
    bw::setLogSink([](const std::string&) {});
    double cost[2] = {0, 0};
    for (auto _ : state) {
        const int sizes[2] = {1000, 4000};
        for (int round = 0; round < 3; ++round)
            for (int s = 0; s < 2; ++s) {
                CrowdBattle battle(crowd(sizes[s], true));
                for (int i = 0; i < kWarmUp; ++i) battle.host().update(kDt);
                std::vector<double> frames;
                for (int f = 0; f < 300; ++f) {
                    const auto t0 = Clock::now();
                    battle.host().update(kDt);
                    frames.push_back(micros(t0, Clock::now()));
                }
                const double m = median(frames);
                cost[s] = round == 0 ? m : std::min(cost[s], m);
            }
    }
    bw::setLogSink({});
    state.counters["frame_us_1000"] = cost[0];
    state.counters["frame_us_4000"] = cost[1];
    state.counters["ratio_4000_over_1000"] = cost[0] > 0 ? cost[1] / cost[0] : 0;
}
BENCHMARK(BM_FrameScaling)->Iterations(1)->Unit(benchmark::kMillisecond);

// Every level of the shipped campaign in both modes, as `bulwarkia-sim --all` plays it.
void BM_CampaignThroughput(benchmark::State& state) {
    bw::setLogSink([](const std::string&) {});
    SimOptions options;
    options.package = BW_ASSETS_DIR;
    options.all = true;
    double simulated = 0, wall = 0;
    size_t runs = 0;
    for (auto _ : state) {
        const auto started = Clock::now();
        std::string err;
        int status = 0;
        const std::vector<SimResult> results = playCampaign(options, err, status);
        wall += std::chrono::duration<double>(Clock::now() - started).count();
        if (status != 0) {
            state.SkipWithError(err.c_str());
            break;
        }
        for (const SimResult& r : results) simulated += r.simSeconds;
        runs = results.size();
    }
    bw::setLogSink({});
    state.counters["runs"] = static_cast<double>(runs);
    state.counters["sim_seconds"] = simulated / static_cast<double>(state.iterations());
    state.counters["sim_seconds_per_wall_second"] = wall > 0 ? simulated / wall : 0;
    state.counters["peak_mb"] = peakMegabytes();
}
BENCHMARK(BM_CampaignThroughput)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
