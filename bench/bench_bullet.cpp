// Projectiles: creating one for a shot (the package's straight cannonball and parabolic
// mortar shell), the flight of a volley, and the crowded battle of the board benchmark
// (46 towers, 300 creeps) with half of its towers firing projectiles instead of hitting at
// once. Reports the heap allocations per creation and per frame (counted by replacing the
// global allocation functions in this program).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchPackage.h"
#include "AllocationCounter.h"
#include "battle/BattleServices.h"
#include "battle/Bullet.h"
#include "battle/HeadlessBattleHost.h"
#include "battle/UnitWithFadeEffects.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Random.h"

namespace {

struct Duel {
    IntrusivePtr<Unit> shooter;
    IntrusivePtr<Unit> target;
    Duel(const char* tower) {
        benchsupport::useShippedPackage();
        shooter = Unit::create("ini/units/towers", tower);
        shooter->setPosition({400, 300});
        target = UnitWithFadeEffects::create("ini/units", "creep_light.xml");
        target->setPosition({550, 340});
    }
};

void createProjectiles(benchmark::State& state, const char* tower, const char* description) {
    Duel duel(tower);
    // The first creation reads and caches the document; the figures are for later shots.
    benchmark::DoNotOptimize(Bullet::create(description, duel.shooter.get(), duel.target.get(), 0, {400, 340}));
    const long long before = benchsupport::allocations.load();
    for (auto _ : state) {
        IntrusivePtr<Bullet> bullet =
            Bullet::create(description, duel.shooter.get(), duel.target.get(), 0, {400, 340});
        benchmark::DoNotOptimize(bullet.get());
    }
    state.counters["allocs/creation"] =
        static_cast<double>(benchsupport::allocations.load() - before) / static_cast<double>(state.iterations());
}

void BM_CreateCannonball(benchmark::State& state) {
    createProjectiles(state, "cannon1.xml", "ini/units/bullets/cannonball.xml");
}
BENCHMARK(BM_CreateCannonball)->Unit(benchmark::kMicrosecond);

void BM_CreateMortarShell(benchmark::State& state) {
    createProjectiles(state, "mortar1.xml", "ini/units/bullets/shell.xml");
}
BENCHMARK(BM_CreateMortarShell)->Unit(benchmark::kMicrosecond);

// 200 projectiles in flight, steering at a walking target: one frame of flight each.
void BM_VolleyInFlight(benchmark::State& state) {
    Duel duel("cannon1.xml");
    RouteLane lane{RoutePoint(550, 340), RoutePoint(100000, 340)};
    duel.target->getMover().setRoute(lane);
    duel.target->move();
    std::vector<IntrusivePtr<Bullet>> volley;
    // Far enough away that none arrives while the benchmark runs.
    for (int i = 0; i < 200; ++i)
        volley.push_back(Bullet::create("ini/units/bullets/cannonball.xml", duel.shooter.get(), duel.target.get(), 0,
                                        {-1.0e7f - 100.0f * static_cast<float>(i), 340}));
    const float dt = 1.0f / 60;
    for (const auto& b : volley) b->update(dt);  // settle
    const long long before = benchsupport::allocations.load();
    for (auto _ : state) {
        duel.target->update(dt);
        for (const auto& b : volley) b->update(dt);
    }
    state.counters["allocs/frame"] =
        static_cast<double>(benchsupport::allocations.load() - before) / static_cast<double>(state.iterations());
    state.counters["projectiles"] = static_cast<double>(volley.size());
}
BENCHMARK(BM_VolleyInFlight)->Unit(benchmark::kMicrosecond);

// ---- the crowded battle ----------------------------------------------------------------

// The board fixtures' tower "gun", and its twin "gunball" that fires a steering ball
// (no picture, like the gun) instead of hitting at once.
void writeProjectileTower(const std::string& content) {
    std::ifstream in(std::string(BW_TEST_FIXTURES) + "/battleboard/ini/units/towers/gun1.xml");
    std::stringstream text;
    text << in.rdbuf();
    std::string tower = text.str();
    const std::string head = "<unit name=\"gun\"";
    tower.replace(tower.find(head), head.size(), "<unit name=\"gunball\" bullet=\"ini/units/bullets/ball.xml\"");
    std::filesystem::create_directories(content + "ini/units/towers");
    std::filesystem::create_directories(content + "ini/units/bullets");
    std::ofstream(content + "ini/units/towers/gunball1.xml") << tower;
    std::ofstream(content + "ini/units/bullets/ball.xml")
        << "<unit name=\"ball\" unittype=\"bullet\" velocity=\"600\" radius=\"8\" steering=\"yes\">"
           "<machine_unit start_state=\"readyfire\"><params><state_readyfire havetarget=\"no\"/>"
           "<state_death duration=\"0.1\"/></params><transitions><readyfire die=\"death\"/>"
           "<death stop=\"stop\"/><stop die=\"death\"/></transitions></machine_unit></unit>";
}

constexpr float kTowerRadius = 160.0f;

// 46 towers (every second one firing projectiles when asked) and 300 creeps that neither
// die nor arrive while it is measured; the first wave has started.
class HeavyBattle {
public:
    explicit HeavyBattle(bool projectiles) : _content(benchsupport::scratchFolder()), _save(benchsupport::scratchFolder()) {
        bw::setLogSink([](const std::string&) {});
        std::filesystem::create_directories(_content + "ini/maps");
        std::ofstream(_content + "ini/maps/map0.xml") << benchsupport::heavyLevel();
        writeProjectileTower(_content);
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
                const bool fires = projectiles && k % 2 == 1;
                UnitPointer tower = board.buildTower(fires ? "gunball" : "gun", 1, nullptr);
                tower->setPosition(
                    bw::Vec2(60.0f + 56.0f * static_cast<float>(k), 300.0f + 200.0f * static_cast<float>(row)));
                // The routes run 100 above and below each row: with the gun's own radius of
                // 100 the range ellipse (1.5 x 100 vertically) reaches none of them, and no
                // tower would ever fire.
                tower->setRadius(kTowerRadius);
                board.addUnit(tower);
                ++_towers;
            }
        const std::vector<TripleRoute>& routes = board.getCreepsRoutes();
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 100; ++k) {
                const bw::Vec2 at(40.0f + 13.0f * static_cast<float>(k), 200.0f + 200.0f * static_cast<float>(r));
                UnitPointer creep = board.createCreep("walker", routes[static_cast<size_t>(r)].main, at, 1, 100000.0f);
                creep->getMover().setDefaultVelocity(2.0f);
                ++_creeps;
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
    size_t towers() const { return _towers; }
    size_t creeps() const { return _creeps; }

private:
    std::string _content, _save;
    std::unique_ptr<HeadlessBattleHost> _host;
    size_t _towers = 0, _creeps = 0;
};

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t at = std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())));
    return values[at];
}

// Argument 0: every tower hits at once; 1: half of them fire projectiles.
void BM_HeavyBattleFrame(benchmark::State& state) {
    HeavyBattle battle(state.range(0) != 0);
    GameBoard& board = battle.board();
    const float dt = 1.0f / 60.0f;
    for (int i = 0; i < 120; ++i) board.update(dt);  // volleys under way, projectiles in the air
    // Hits are counted through the health the creeps lose (5 a hit, no armor).
    auto creepHealth = [&board] {
        double total = 0;
        for (const UnitPointer& unit : board.units())
            if (unit->getType() == UnitType::creep) total += unit->getCurrentHealth();
        return total;
    };
    using clock = std::chrono::steady_clock;
    std::vector<double> frames;
    frames.reserve(static_cast<size_t>(state.max_iterations));
    size_t projectiles = 0;
    const double healthBefore = creepHealth();
    const long long before = benchsupport::allocations.load();
    for (auto _ : state) {
        const auto t0 = clock::now();
        board.update(dt);
        frames.push_back(std::chrono::duration<double, std::micro>(clock::now() - t0).count());
        projectiles += board.units().size() + board.dyingUnits().size() - battle.towers() - battle.creeps();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["allocs/frame"] = static_cast<double>(benchsupport::allocations.load() - before) / n;
    const double shots = (healthBefore - creepHealth()) / 5.0;
    state.counters["projectiles"] = static_cast<double>(projectiles) / n;  // on the board, per frame
    state.counters["median_us"] = percentile(frames, 0.5);
    state.counters["p99_us"] = percentile(frames, 0.99);
    state.counters["hits/frame"] = shots / n;
}
BENCHMARK(BM_HeavyBattleFrame)->Arg(0)->Arg(1)->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
