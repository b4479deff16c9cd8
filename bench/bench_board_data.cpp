// Costs of the board's data side: reading a level file at battle start, and running the
// wave schedule of a whole level frame by frame (emission only, no units).
#include <benchmark/benchmark.h>

#include <string>

#include "BenchPackage.h"
#include "battle/LevelLoader.h"
#include "battle/RouteChoice.h"
#include "battle/WaveGenerator.h"
#include "engine/Log.h"

namespace {

// Starts every wave as soon as it is announced and picks a route for every creep.
class AutoBoard : public WaveGenerator::Delegate {
public:
    explicit AutoBoard(const LevelData& level) : _level(level) {}
    void onPredelayWave(const WaveInfo&, float) override {}  // not paused: starts next frame
    void onStartWave(const WaveInfo&) override {}
    void onFinishWave() override {}
    void onFinishWaves() override { finished = true; }
    void createCreep(const std::string&, RouteSubType lane, int routeIndex, unsigned, float) override {
        benchmark::DoNotOptimize(getRandomRoute(_level.creepsRoutes, UnitLayer::earth, routeIndex, lane));
        ++creeps;
    }
    bool finished = false;
    int creeps = 0;

private:
    const LevelData& _level;
};

void BM_LevelLoad(benchmark::State& state) {
    benchsupport::useShippedPackage();
    bw::LogCapture quiet;
    for (auto _ : state) benchmark::DoNotOptimize(LevelLoader::load(1, GameMode::normal));
}
BENCHMARK(BM_LevelLoad)->Unit(benchmark::kMicrosecond);

void BM_WholeLevelWaveSchedule(benchmark::State& state) {
    benchsupport::useShippedPackage();
    bw::LogCapture quiet;
    const LevelData level = LevelLoader::load(1, GameMode::normal);
    int frames = 0;
    for (auto _ : state) {
        AutoBoard board(level);
        LevelLoader::loadLevelWaves(level, &board);
        WaveGenerator::shared().start();
        while (!board.finished) {
            WaveGenerator::shared().update(1.0f / 60.0f);
            ++frames;
        }
        quiet.clear();
    }
    state.counters["frames/level"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WholeLevelWaveSchedule)->Unit(benchmark::kMicrosecond);

}  // namespace
