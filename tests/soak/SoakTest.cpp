// A monkey run: random taps, drags, wheel turns and back-key presses at a fixed seed, at
// a fixed frame step, over the screens the game reaches. Nothing may crash, no screen may
// hold the player for good, and the progress in the save file must never go back.
#include <gtest/gtest.h>

#include <cxxabi.h>

#include <chrono>
#include <memory>
#include <cstdlib>
#include <typeinfo>

#include "../storage/TempDir.h"
#include "app/desktop/DesktopGame.h"
#include "battlescreen/GameScene.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "scenes/SmartScene.h"
#include "scenes/xmlLoader.h"
#include "storage/UserData.h"
#include "support/Monkey.h"
#include "support/ScreenDriver.h"

namespace {

std::string className(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? name.get() : type.name();
}

// The running scene's class and, when a layer is pushed over its main layer, that layer's.
std::string screenName() {
    bw::Scene* scene = bw::Director::instance().getRunningScene();
    if (!scene) return "none";
    std::string name = className(typeid(*scene));
    if (auto* smart = dynamic_cast<SmartScene*>(scene)) {
        bw::Layer* top = smart->getTopLayer();
        if (top && top != smart->getMainLayer()) name += "/" + className(typeid(*top)) + ":" + top->getName();
    }
    return name;
}

long envLong(const char* name, long fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::atol(text) : fallback;
}

TEST(Soak, RandomInputNeitherCrashesNorTrapsNorLosesProgress) {
    const long gestures = envLong("BULWARKIA_SOAK_INPUTS", 20000);
    const uint64_t seed = static_cast<uint64_t>(envLong("BULWARKIA_SOAK_SEED", 1));
    TempDir save;
    auto& files = bw::FileUtils::instance();
    files.setWritablePath(save.path());
    bw::testing::ScreenDriver driver;
    ASSERT_TRUE(desktop::bootGame({BW_ASSETS_DIR, BW_GENERATED_DIR}));
    xmlLoader::clearCache();
    const int passedBefore = UserData::shared().level_getCountPassed();

    auto battle = GameScene::create(0, GameMode::normal);
    ASSERT_TRUE(battle);
    driver.run(battle.get());
    bw::testing::Monkey monkey(driver, seed, screenName);
    const auto started = std::chrono::steady_clock::now();
    monkey.run(gestures);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    const auto& counts = monkey.counts();
    EXPECT_EQ(counts.total(), gestures);
    std::string visited;
    for (const auto& [name, n] : monkey.screens()) visited += "  " + name + ": " + std::to_string(n) + "\n";
    std::printf("soak seed %llu: %ld inputs (%ld taps, %ld drags, %ld wheel turns, %ld back keys) in %.2f s, %.0f inputs/s\n%s",
                static_cast<unsigned long long>(seed), counts.total(), counts.taps, counts.drags, counts.wheels,
                counts.backs, seconds, counts.total() / seconds, visited.c_str());

    // The progress on disk reads back and never went back.
    battle = nullptr;
    bw::Director::instance().reset();
    __userdata::reset();
    EXPECT_GE(UserData::shared().level_getCountPassed(), passedBefore) << "seed " << seed;
}

}  // namespace
