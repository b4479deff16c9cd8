// The board's frame step on a crowded battle (45 towers, 300 creeps alive on three
// routes): time per frame (median and 99th percentile), the share of the frame spent
// choosing targets, and how fast a whole shipped level plays (simulated seconds per
// wall-clock second).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BenchPackage.h"
#include "battle/BattleServices.h"
#include "battle/HeadlessBattleHost.h"
#include "battle/sim/BattleSim.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Random.h"

namespace {

// A battle under way: the first wave started, 45 towers, 300 creeps that neither die
// nor arrive during the measurement.
class HeavyBattle {
public:
    HeavyBattle() : _content(benchsupport::scratchFolder()), _save(benchsupport::scratchFolder()) {
        bw::setLogSink([](const std::string&) {});
        std::filesystem::create_directories(_content + "ini/maps");
        std::ofstream(_content + "ini/maps/map0.xml") << benchsupport::heavyLevel();
        auto& files = bw::FileUtils::instance();
        files.setSearchPaths({_content, std::string(BW_TEST_FIXTURES) + "/battleboard/"});
        files.setWritablePath(_save);
        resetBattleServices();
        bw::gameRandom().seed48(3);
        _host = std::make_unique<HeadlessBattleHost>();
        GameBoard& board = _host->board();
        board.loadLevel(0, GameMode::normal);
        for (int i = 0; i < 20 && !board.isGameStarted(); ++i) _host->update(0.05f);

        for (int row = 0; row < 2; ++row)
            for (int k = 0; k < 23; ++k) {
                UnitPointer tower = board.buildTower("gun", 1, nullptr);
                tower->setPosition(bw::Vec2(60.0f + 56.0f * static_cast<float>(k), 300.0f + 200.0f * static_cast<float>(row)));
                board.addUnit(tower);
            }
        const std::vector<TripleRoute>& routes = board.getCreepsRoutes();
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 100; ++k) {
                const bw::Vec2 at(40.0f + 13.0f * static_cast<float>(k), 200.0f + 200.0f * static_cast<float>(r));
                UnitPointer creep = board.createCreep("walker", routes[static_cast<size_t>(r)].main, at, 1, 100000.0f);
                creep->getMover().setDefaultVelocity(2.0f);
            }
    }
    ~HeavyBattle() {
        _host.reset();
        std::error_code ec;
        std::filesystem::remove_all(_content, ec);
        std::filesystem::remove_all(_save, ec);
        bw::setLogSink({});
    }
    GameBoard& board() { return _host->board(); }

private:
    std::string _content, _save;
    std::unique_ptr<HeadlessBattleHost> _host;
};

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t at = std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())));
    return values[at];
}

void BM_BoardFrameStep(benchmark::State& state) {
    HeavyBattle battle;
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
    state.counters["towers"] = 46;
    state.counters["creeps"] = static_cast<double>(board.units().size() - 46);
    state.counters["median_us"] = percentile(frames, 0.5);
    state.counters["p99_us"] = percentile(frames, 0.99);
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
