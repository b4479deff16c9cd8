// Targeting and the frame step on a crowded battle (40 towers, 30 of them with no creep
// in range; 2,000 creeps alive; projectiles in flight): the spatial index against the
// walk over every unit, whether both play the same battle, how the frame grows with the
// crowd, heap allocations per frame, the whole campaign's pace and peak memory.
//   ./scripts/bench targeting
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <time.h>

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

// Counts the projectiles made and the allocations made while making them, so that a frame's
// own allocations can be told from a new projectile's.
class ProjectileTally {
public:
    ProjectileTally() {
        _previous = Unit::setProjectileFactory(nullptr);
        Unit::setProjectileFactory([this](const std::string& description, Unit* shooter, Unit* target, float rotation,
                                          const bw::Vec2& start) {
            const long long before = benchsupport::allocations.load();
            IntrusivePtr<Unit> projectile = _previous(description, shooter, target, rotation, start);
            allocations += benchsupport::allocations.load() - before;
            if (projectile) ++made;
            return projectile;
        });
    }
    ~ProjectileTally() { Unit::setProjectileFactory(std::move(_previous)); }
    long long allocations = 0;
    long long made = 0;

private:
    Unit::ProjectileFactory _previous;
};

// One battle of the crowd in one targeting mode, measured frame by frame after the warm-up.
struct CrowdRun {
    std::vector<double> targeting, frames;
    double inFlight = 0;
    long long frameAllocations = 0;  // the projectiles' own making left out
    long long projectileAllocations = 0, projectilesMade = 0;
    double creepsAlive = 0;
};

void playCrowd(int creeps, bool index, int frameCount, CrowdRun& run) {
    CrowdBattle battle(crowd(creeps, index));
    GameBoard& board = battle.board();
    for (int i = 0; i < kWarmUp; ++i) battle.host().update(kDt);
    ProjectileTally tally;
    for (int f = 0; f < frameCount; ++f) {
        const long long before = benchsupport::allocations.load();
        const long long madeBefore = tally.allocations;
        const auto t0 = Clock::now();
        board.refreshTargetsForTowers();
        const auto t1 = Clock::now();
        battle.host().update(kDt);
        const auto t2 = Clock::now();
        run.frameAllocations += benchsupport::allocations.load() - before - (tally.allocations - madeBefore);
        run.targeting.push_back(micros(t0, t1));
        run.frames.push_back(micros(t1, t2));
        run.inFlight += static_cast<double>(projectiles(board));
    }
    run.projectileAllocations += tally.allocations;
    run.projectilesMade += tally.made;
    run.creepsAlive = static_cast<double>(creepsAlive(board));
}

// Targeting on its own (the same pass the frame starts with, on the same state), then the
// whole frame step, for this case's mode; the other mode plays the same crowd in turns with
// it (three rounds each, as the frame scaling does), so that index_speedup (the walk's
// frame_us over the index's) compares two figures taken side by side under the same load.
// Allocations per frame leave out the making of projectiles, counted per projectile. The
// battles are built and warmed with the timer paused: the counters carry the figures, not
// the time column.
void BM_CrowdedFrame(benchmark::State& state) {
    bw::setLogSink([](const std::string&) {});
    const bool index = state.range(0) != 0;
    const int creeps = static_cast<int>(state.range(1));
    constexpr int kRounds = 3;
    const int perRound = static_cast<int>(state.max_iterations) / kRounds;
    CrowdRun runs[2];  // the walk, the index
    int framesInRound = 0;
    for (auto _ : state) {
        if (framesInRound == 0) {
            // The other mode's share of the round, then this mode's battle stepped below.
            state.PauseTiming();
            playCrowd(creeps, !index, perRound, runs[index ? 0 : 1]);
            playCrowd(creeps, index, perRound, runs[index ? 1 : 0]);
            state.ResumeTiming();
        }
        framesInRound = (framesInRound + 1) % perRound;
    }
    const CrowdRun& own = runs[index ? 1 : 0];
    const double n = static_cast<double>(own.frames.size());
    state.counters["creeps_alive"] = own.creepsAlive;
    state.counters["projectiles"] = own.inFlight / n;
    state.counters["targeting_us"] = median(own.targeting);
    state.counters["frame_us"] = median(own.frames);
    state.counters["allocs_per_frame"] = static_cast<double>(own.frameAllocations) / n;
    state.counters["allocs_per_projectile"] =
        own.projectilesMade ? static_cast<double>(own.projectileAllocations) / static_cast<double>(own.projectilesMade) : 0;
    state.counters["projectiles_madeper_frame"] = static_cast<double>(own.projectilesMade) / n;
    const double indexed = median(runs[1].frames);
    state.counters["index_speedup"] = indexed > 0 ? median(runs[0].frames) / indexed : 0;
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

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Every level of the shipped campaign in both modes, as `bulwarkia-sim --all` plays it; the
// pace by the wall clock and by the process's processor time (what a loaded machine does
// not inflate).
void BM_CampaignThroughput(benchmark::State& state) {
    bw::setLogSink([](const std::string&) {});
    SimOptions options;
    options.package = BW_ASSETS_DIR;
    options.all = true;
    double simulated = 0, wall = 0, cpu = 0;
    size_t runs = 0;
    for (auto _ : state) {
        const auto started = Clock::now();
        const double cpuStarted = cpuSeconds();
        std::string err;
        int status = 0;
        const std::vector<SimResult> results = playCampaign(options, err, status);
        wall += std::chrono::duration<double>(Clock::now() - started).count();
        cpu += cpuSeconds() - cpuStarted;
        if (status != 0) {
            state.SkipWithError(err.c_str());
            break;
        }
        for (const SimResult& r : results) simulated += r.simSeconds;
        runs = results.size();
    }
    bw::setLogSink({});
    const double iterations = static_cast<double>(state.iterations());
    state.counters["runs"] = static_cast<double>(runs);
    state.counters["sim_seconds"] = simulated / iterations;
    state.counters["wall_seconds"] = wall / iterations;
    state.counters["cpu_seconds"] = cpu / iterations;
    state.counters["sim_seconds_per_wall_second"] = wall > 0 ? simulated / wall : 0;
    state.counters["sim_seconds_per_cpu_second"] = cpu > 0 ? simulated / cpu : 0;
    state.counters["peak_mb"] = peakMegabytes();
}
BENCHMARK(BM_CampaignThroughput)->Iterations(3)->Unit(benchmark::kMillisecond);

// The whole campaign played with the index and with the walk in turns, three times each; every
// run keeps its best processor time. The slowest run of the index against the walk, as the index's
// time over the walk's (at most 1 when the index loses nowhere), and the two totals.
void BM_CampaignIndexAgainstWalk(benchmark::State& state) {
    bw::setLogSink([](const std::string&) {});
    std::vector<double> best[2];  // per run: the index, the walk
    for (auto _ : state)
        for (int round = 0; round < 3; ++round)
            for (int walk = 0; walk < 2; ++walk) {
                SimOptions options;
                options.package = BW_ASSETS_DIR;
                options.all = true;
                options.bruteForce = walk != 0;
                std::string err;
                int status = 0;
                const std::vector<SimResult> results = playCampaign(options, err, status);
                if (status != 0) {
                    state.SkipWithError(err.c_str());
                    return;
                }
                std::vector<double>& kept = best[walk];
                if (kept.empty()) kept.assign(results.size(), 1e30);
                for (size_t i = 0; i < results.size() && i < kept.size(); ++i)
                    kept[i] = std::min(kept[i], results[i].cpuSeconds);
            }
    bw::setLogSink({});
    double worst = 0, totals[2] = {0, 0};
    size_t worstRun = 0;
    for (size_t i = 0; i < best[0].size() && i < best[1].size(); ++i) {
        totals[0] += best[0][i];
        totals[1] += best[1][i];
        const double ratio = best[1][i] > 0 ? best[0][i] / best[1][i] : 0;
        if (ratio > worst) {
            worst = ratio;
            worstRun = i;
        }
    }
    state.counters["worst_index_over_walk"] = worst;
    state.counters["worst_run"] = static_cast<double>(worstRun);  // level * 2, plus 1 in hard mode
    state.counters["index_cpu_seconds"] = totals[0];
    state.counters["walk_cpu_seconds"] = totals[1];
    state.counters["total_index_over_walk"] = totals[1] > 0 ? totals[0] / totals[1] : 0;
}
BENCHMARK(BM_CampaignIndexAgainstWalk)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
