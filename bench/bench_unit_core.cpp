// One battle frame of the unit core: 1,000 units each running a behaviour machine, a mover
// and a combat record. Reports the cost per unit and the heap allocations of a steady frame
// (counted by replacing the global allocation functions in this program).
#include <cstdlib>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include "AllocationCounter.h"
#include "battle/MachineUnit.h"
#include "battle/Mover.h"
#include "battle/mlEffect.h"
#include "engine/Random.h"

namespace {

constexpr int kUnits = 1000;
constexpr float kFrame = 1.0f / 60;
constexpr int kWarmupFrames = 240;

const char* kCreepMachine = R"(
<machine_unit start_state="move">
  <transitions><move stop="stop"/><stop move="move"/><move die="death"/><death stop="stop"/></transitions>
  <params><state_death duration="0.5"/></params>
</machine_unit>)";

const char* kTowerMachine = R"(
<machine_unit>
  <transitions>
    <sleep seetarget="cocking"/><cocking ready="readyfire"/><readyfire charge="charging"/>
    <readyfire notarget="waittarget"/><charging ready="waittarget"/><waittarget seetarget="readyfire"/>
    <waittarget relax="relaxation"/><relaxation sleep="sleep"/>
  </transitions>
  <params>
    <state_cocking duration="0.3"/><state_readyfire charge_volume="3" delay="0.2"/>
    <state_charging duration="0.8"/><state_waittarget duration="0.5"/><state_relaxation duration="0.5"/>
  </params>
</machine_unit>)";

// The three parts a unit combines, wired as the unit will wire them.
class BenchUnit : public MachineUnit {
public:
    Mover mover;
    mlEffect effect;
    mlEffect weapon;
    float health = 1e9f;
    bw::Vec2 nodePosition;
    unsigned shots = 0;

    BenchUnit(const pugi::xml_node& machine, const RouteLane* route) : _route(route) {
        init();
        load(machine);
        mover.setAllowAngles({0, 90, 180, 270});
        mover.setAngleThresold(45);
        mover.setVelocity(60);
        mover.setDefaultVelocity(60);
        mover.setOnChangePosition([this](const bw::Vec2& p, const bw::Vec2&) { nodePosition = p; });
        // Walk the lane again and again, so the frame stays a steady walking frame.
        mover.setOnFinish([this] { mover.setRoute(*_route); });
        mover.setTrigerNotifier([this](const std::string&) { ++shots; });
        if (_route) mover.setRoute(*_route);
        weapon.damage = 10;
        weapon.crit = 0.1f;
        weapon.critvalue = 2;
        weapon.fireRate = 3;
        weapon.fireTime = 2;
        weapon.velocityRate = 0.6f;
        weapon.velocityTime = 1;
    }

    void frame(float dt) {
        update(dt);
        effect.update(dt);
        mover.setVelocity(mover.getDefaultVelocity() * effect.computeMoveVelocityRate());
        health -= effect.computeExtendedDamage();
    }

    void move_update(float dt) override { mover.update(dt); }
    void on_shoot(unsigned int) override { ++shots; }

private:
    const RouteLane* _route;
};

RouteLane makeRoute() {
    RouteLane route;
    for (int i = 0; i < 400; ++i) {
        RoutePoint p(static_cast<float>(i * 50), static_cast<float>((i % 7) * 30));
        if (i % 50 == 25) {
            p.trigger = -1;
            p.radius = 40;
            p.message = "event:on_checkpoint_passed";
        }
        route.push_back(p);
    }
    return route;
}

// Runs frames while counting allocations made inside them.
template <class Frame>
void runFrames(benchmark::State& state, Frame&& frame) {
    for (int i = 0; i < kWarmupFrames; ++i) frame(i);
    const long long before = benchsupport::allocations.load();
    long long frames = 0;
    for (auto _ : state) {
        frame(kWarmupFrames + static_cast<int>(frames));
        ++frames;
    }
    const long long allocations = benchsupport::allocations.load() - before;
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocations) / frames : 0.0;
    state.counters["per_unit"] =
        benchmark::Counter(kUnits, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Creeps walking their lanes under fire: machine in "move", mover stepping and firing
// route triggers, combat record counting a damage-over-time and a slow-down down; every
// unit takes a hit every 30 frames.
void BM_WalkingFrame(benchmark::State& state) {
    bw::gameRandom().seed48(1);
    pugi::xml_document doc;
    doc.load_string(kCreepMachine);
    const RouteLane route = makeRoute();
    std::vector<std::unique_ptr<BenchUnit>> units;
    for (int i = 0; i < kUnits; ++i) units.push_back(std::make_unique<BenchUnit>(doc.document_element(), &route));
    runFrames(state, [&](int frame) {
        for (int i = 0; i < kUnits; ++i) {
            BenchUnit& u = *units[i];
            if ((frame + i) % 30 == 0) {
                u.effect.applyEffects(u.weapon);
                u.health -= u.effect.computeDamage(u.weapon);
            }
            u.frame(kFrame);
        }
    });
}
BENCHMARK(BM_WalkingFrame)->Unit(benchmark::kMicrosecond);

// Towers in their firing cycle, handed a target every frame by the board (which pushes
// "seetarget" into each machine every frame), with the target leaving now and then.
void BM_TowerFrame(benchmark::State& state) {
    bw::gameRandom().seed48(2);
    pugi::xml_document doc;
    doc.load_string(kTowerMachine);
    std::vector<std::unique_ptr<BenchUnit>> units;
    for (int i = 0; i < kUnits; ++i) units.push_back(std::make_unique<BenchUnit>(doc.document_element(), nullptr));
    static char targets[2];
    Unit* target = reinterpret_cast<Unit*>(&targets[0]);
    runFrames(state, [&](int frame) {
        for (int i = 0; i < kUnits; ++i) {
            BenchUnit& u = *units[i];
            u.capture_target(((frame + i) / 120) % 4 == 3 ? nullptr : target);
            u.frame(kFrame);
        }
    });
}
BENCHMARK(BM_TowerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
