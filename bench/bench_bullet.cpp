// Projectiles: creating one for a shot (the package's straight cannonball and parabolic
// mortar shell), the flight of a volley, and the crowded battle of the board benchmark
// (46 towers, 300 creeps) with half of its towers firing projectiles instead of hitting at
// once. Reports the heap allocations per creation and per frame (counted by replacing the
// global allocation functions in this program).

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchPackage.h"
#include "HeavyBattle.h"
#include "AllocationCounter.h"
#include "battle/Bullet.h"
#include "battle/UnitWithFadeEffects.h"
#include "engine/Log.h"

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

void createProjectiles(benchmark::State& state, const char* tower, const char* descriptionPath) {
    Duel duel(tower);
    // Held as the shooter holds it: a text converted on every shot would be counted too.
    const std::string description = descriptionPath;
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

// Argument 0: every tower hits at once; 1: half of them fire projectiles.
void BM_HeavyBattleFrame(benchmark::State& state) {
    benchsupport::HeavyBattle battle(state.range(0) != 0);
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
    state.counters["median_us"] = benchsupport::percentile(frames, 0.5);
    state.counters["p99_us"] = benchsupport::percentile(frames, 0.99);
    state.counters["hits/frame"] = shots / n;
}
BENCHMARK(BM_HeavyBattleFrame)->Arg(0)->Arg(1)->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
