// Projectiles of the game package: creating one for a shot (straight cannonball, parabolic
// mortar shell), and the flight of a volley. Reports the heap allocations per creation and
// per frame (counted by replacing the global allocation functions in this program).
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "battle/Bullet.h"
#include "battle/UnitWithFadeEffects.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Random.h"

namespace {
std::atomic<long long> g_allocations{0};
}

// All kept out of line so the compiler does not pair an inlined malloc() or free() with
// the operators themselves.
[[gnu::noinline]] void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) { return operator new(size); }
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
[[gnu::noinline]] void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

void usePackage() {
    static bool done = false;
    if (done) return;
    done = true;
    auto& files = bw::FileUtils::instance();
    files.setSearchPaths({std::string(BW_ASSETS_DIR) + "/"});
    const std::string save = (std::filesystem::temp_directory_path() / "bw-bench-bullets/").string();
    files.createDirectories(save);
    files.setWritablePath(save);
    bw::setLogSink([](const std::string&) {});  // missing pictures are expected here
}

struct Duel {
    IntrusivePtr<Unit> shooter;
    IntrusivePtr<Unit> target;
    Duel(const char* tower) {
        usePackage();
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
    const long long before = g_allocations.load();
    for (auto _ : state) {
        IntrusivePtr<Bullet> bullet =
            Bullet::create(description, duel.shooter.get(), duel.target.get(), 0, {400, 340});
        benchmark::DoNotOptimize(bullet.get());
    }
    state.counters["allocs/creation"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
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
    const long long before = g_allocations.load();
    for (auto _ : state) {
        duel.target->update(dt);
        for (const auto& b : volley) b->update(dt);
    }
    state.counters["allocs/frame"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
    state.counters["projectiles"] = static_cast<double>(volley.size());
}
BENCHMARK(BM_VolleyInFlight)->Unit(benchmark::kMicrosecond);

}  // namespace
