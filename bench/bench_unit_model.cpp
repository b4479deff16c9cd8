// Units of the game package: building a tower from its description, and one battle frame
// of 40 towers shooting at 300 walking creeps (targets handed out as the board would).
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchPackage.h"
#include "battle/Unit.h"
#include "battle/UnitWithFadeEffects.h"
#include "engine/Log.h"
#include "engine/Random.h"

namespace {

// Each pass builds one tower and drops its pointer at the end of the loop body, so the time
// includes releasing it. Selecting the package happens before the loop and is not timed.
void BM_BuildTower(benchmark::State& state) {
    benchsupport::useShippedPackage();
    for (auto _ : state) {
        IntrusivePtr<Unit> tower = Unit::create("ini/units/towers", "tesla2.xml");
        benchmark::DoNotOptimize(tower.get());
    }
}
BENCHMARK(BM_BuildTower)->Unit(benchmark::kMicrosecond);

void BM_BattleFrame(benchmark::State& state) {
    benchsupport::useShippedPackage();
    // The benchmark library may call this function several times while it settles the iteration
    // count; reseeding on entry starts each call from the same random sequence.
    bw::gameRandom().seed48(1);
    const char* kinds[] = {"arrow", "cannon", "ice", "mortar", "tesla"};
    const char* creepKinds[] = {"creep_light", "creep_armored", "creep_fast", "creep_flyer"};
    std::vector<IntrusivePtr<Unit>> towers;
    std::vector<IntrusivePtr<Unit>> creeps;
    for (int i = 0; i < 40; ++i) {
        // Kind and level cycle separately: i = 7 gives kinds[2] and level 2, so "ice2.xml". All 15
        // pairs appear within the first 15 towers.
        auto tower = Unit::create("ini/units/towers", std::string(kinds[i % 5]) + std::to_string(1 + i % 3) + ".xml");
        tower->setPosition(bw::Vec2(50.f * i, 120));
        towers.push_back(tower);
    }
    RouteLane lane{RoutePoint(0, 100), RoutePoint(100000, 100)};
    for (int i = 0; i < 300; ++i) {
        auto creep = UnitWithFadeEffects::create("ini/units", std::string(creepKinds[i % 4]) + ".xml");
        creep->setRate(1e9f);  // nobody dies: every frame costs the same
        creep->getMover().setRoute(lane);
        creep->move();
        creeps.push_back(creep);
    }
    const float dt = 1.0f / 60;
    size_t turn = 0;
    for (auto _ : state) {
        for (size_t t = 0; t < towers.size(); ++t) {
            Unit& tower = *towers[t];
            std::vector<IntrusivePtr<Unit>> targets;
            // Picks neighbouring creeps, wrapping at 300: tower 2 on turn 5 starts at creep 5 + 14
            // = 19. Filling this list is part of the measured frame.
            for (int k = 0; k < tower.getMaxTargets(); ++k)
                targets.push_back(creeps[(turn + t * 7 + k) % creeps.size()]);
            tower.capture_targets(targets);
        }
        // Towers update first, while the creeps still stand where the previous frame left them.
        for (const auto& tower : towers) tower->update(dt);
        for (const auto& creep : creeps) creep->update(dt);
        ++turn;
    }
    state.counters["units"] = static_cast<double>(towers.size() + creeps.size());
}
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
