// A monkey run: random taps, drags, wheel turns and back-key presses at a fixed seed, at
// a fixed frame step, over every screen the game reaches from its start. Nothing may
// crash, no screen may hold the player for good, and the progress in the save file must
// never go back. A game the monkey quits is started again, as a player would.
#include <cxxabi.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "../app/StartupSupport.h"
#include "battle/sim/BattleSim.h"
#include "battle/sim/SimAll.h"
#include "scenes/SmartScene.h"
#include "storage/UserData.h"
#include "support/Monkey.h"

namespace {

std::string className(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? name.get() : type.name();
}

// The running scene's class and, when a layer is pushed over its main layer, that layer's.
std::string screenName() {
    bw::Scene* scene = bw::Director::instance().getRunningScene();
    if (!scene || bw::Director::instance().isEnded()) return "none";
    std::string name = className(typeid(*scene));
    if (auto* smart = dynamic_cast<SmartScene*>(scene)) {
        bw::Layer* top = smart->getTopLayer();
        if (top && top != smart->getMainLayer()) name += " / " + className(typeid(*top)) + " " + top->getName();
    }
    return name;
}

long envLong(const char* name, long fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::atol(text) : fallback;
}

// Stars of every level in both modes, as the save holds them.
std::vector<int> progress(int levels) {
    std::vector<int> stars;
    for (int level = 0; level < levels; ++level)
        for (int mode = 0; mode < 2; ++mode) stars.push_back(UserData::shared().level_getScoresByIndex(level, mode));
    stars.push_back(UserData::shared().level_getCountPassed());
    return stars;
}

class Soak : public StartedGame {};

TEST_F(Soak, RandomInputNeitherCrashesNorTrapsNorLosesProgress) {
    const long gestures = envLong("BULWARKIA_SOAK_INPUTS", 20000);
    const uint64_t seed = static_cast<uint64_t>(envLong("BULWARKIA_SOAK_SEED", 1));
    const int levels = campaignLevelCount(BW_ASSETS_DIR);

    // Some progress to keep: the first two levels won by their scripts.
    for (int level = 0; level < 2; ++level) {
        SimOptions options;
        options.package = BW_ASSETS_DIR;
        options.level = level;
        options.saveDir = package.saveFolder().path();
        options.scriptPath = campaignScriptPath(BW_ASSETS_DIR, level, GameMode::normal);
        std::string error;
        const auto script = readSimScriptFile(options.scriptPath, error);
        ASSERT_TRUE(script) << error;
        ASSERT_TRUE(runSimulation(options, *script, error)) << error;
    }
    package.restartStore();
    launch();
    const std::vector<int> before = progress(levels);
    ASSERT_GE(before.back(), 2);

    int restarts = 0;
    bw::testing::Monkey monkey(driver, seed, screenName);
    const auto started = std::chrono::steady_clock::now();
    for (long i = 0; i < gestures; ++i) {
        monkey.step();
        if (screenName() == "none") {
            ++restarts;
            bw::Director::instance().reset();
            package.restartStore();
            launch();
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    const auto& counts = monkey.counts();
    std::string visited;
    for (const auto& [name, n] : monkey.screens()) visited += "  " + name + ": " + std::to_string(n) + "\n";
    std::printf("soak seed %llu: %ld inputs (%ld taps, %ld drags, %ld wheel turns, %ld back keys) in %.2f s, "
                "%.0f inputs/s, %d restart(s); longest stay %ld inputs on [%s]; screens:\n%s",
                static_cast<unsigned long long>(seed), counts.total(), counts.taps, counts.drags, counts.wheels,
                counts.backs, seconds, counts.total() / seconds, restarts, monkey.longestStay(),
                monkey.longestStayScreen().c_str(), visited.c_str());
    EXPECT_EQ(counts.total(), gestures);
    EXPECT_GE(monkey.screens().size(), 3u) << "the monkey should get past the title";
    // Every screen lets the player go somewhere else: none keeps a quarter of the run.
    EXPECT_LT(monkey.longestStay(), std::max(2000L, gestures / 4)) << monkey.longestStayScreen() << ", seed " << seed;

    // The save file reads back, as a new start would, and no level lost progress.
    bw::Director::instance().reset();
    app.reset();
    package.restartStore();
    const std::vector<int> after = progress(levels);
    for (size_t i = 0; i < before.size(); ++i) EXPECT_GE(after[i], before[i]) << "progress entry " << i << ", seed " << seed;
}

}  // namespace
