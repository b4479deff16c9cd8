// A window asked for fixed steps advances the game in frames of exactly that length, as
// many as its clock calls for: a replay of a simulated run sees the simulator's frames.
// Runs on SDL's dummy video driver, so it needs no display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/Director.h"
#include "engine/Scheduler.h"
#include "engine_sdl/SdlWindow.h"
#include "DummyWindow.h"

namespace {

TEST(SdlFixedStep, EveryStepIsTheFixedOneAndTheClockSetsTheirNumber) {
    auto& director = bw::Director::instance();
    bw::WindowOptions options = windowtest::dummyWindow(0.15f);
    options.fixedStep = 1.0f / 60;
    bw::SdlWindow window;
    ASSERT_TRUE(window.open(options));
    windowtest::runEmptyScene();
    std::vector<float> steps;
    const uint32_t target = bw::allocateTargetId();
    director.getScheduler().scheduleUpdate(target, 0, false, [&](float dt) { steps.push_back(dt); });

    window.run();
    director.getScheduler().unscheduleUpdate(target);
    ASSERT_FALSE(steps.empty());
    for (float dt : steps) EXPECT_EQ(dt, options.fixedStep);
    // No more than the clock allows: its last reading may run 0.1 s past the limit.
    EXPECT_LE(steps.size(), static_cast<size_t>((options.maxSeconds + 0.1f) / options.fixedStep) + 1);
    director.reset();
}

}  // namespace
