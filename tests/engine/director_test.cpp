/*
 * Checks the shared Director through its effects on scenes, screen geometry and scheduled updates.
 * Scene changes are only requests until step() carries them out, so the tests look at the running
 * scene on both sides of a step. The frame size feeds the design resolution, and both feed the
 * viewport and the point conversions. As all tests use one instance, each must leave it as it
 * found it.
 */
#include <gtest/gtest.h>

#include "engine/Director.h"

using namespace bw;

namespace {

class DirectorTest : public ::testing::Test {
protected:
    // The instance outlives each test, so it is reset on both sides.
    void SetUp() override { Director::instance().reset(); }
    void TearDown() override { Director::instance().reset(); }
    Director& d = Director::instance();
};

TEST_F(DirectorTest, SceneChangesTakeEffectAtTheNextStep) {
    auto first = Scene::create();
    auto second = Scene::create();
    d.runWithScene(first.get());
    EXPECT_EQ(d.getRunningScene(), nullptr);
    d.step(0);
    EXPECT_EQ(d.getRunningScene(), first.get());
    EXPECT_TRUE(first->isRunning());

    d.pushScene(second.get());
    EXPECT_EQ(d.getRunningScene(), first.get());
    d.step(0);
    EXPECT_EQ(d.getRunningScene(), second.get());
    EXPECT_FALSE(first->isRunning());
    // The first scene no longer runs but stays on the stack, which is what popScene() returns to.
    EXPECT_EQ(d.getSceneStackSize(), 2u);

    d.popScene();
    d.step(0);
    EXPECT_EQ(d.getRunningScene(), first.get());
    EXPECT_FALSE(second->isRunning());

    auto third = Scene::create();
    d.replaceScene(third.get());
    d.step(0);
    EXPECT_EQ(d.getRunningScene(), third.get());
    EXPECT_EQ(d.getSceneStackSize(), 1u);
}

TEST_F(DirectorTest, DesignResolutionFollowsTheFrame) {
    struct Case {
        Size frame;
        float width;
    } cases[] = {{{1024, 768}, 1024}, {{1920, 1080}, 4096.0f / 3}, {{2520, 1080}, 1366}};
    for (const auto& c : cases) {
        d.setFrameSize(c.frame);
        d.initDesignResolutionForFrame();
        EXPECT_FLOAT_EQ(d.getDesignResolutionSize().width, c.width);
        EXPECT_FLOAT_EQ(d.getDesignResolutionSize().height, 768);
    }
    // Show-all letterboxing: a 2520x1080 frame shows 1366x768 scaled by 1080/768.
    Rect vp = d.getViewportInFrame();
    EXPECT_NEAR(vp.size.height, 1080, 1e-3);
    EXPECT_GT(vp.origin.x, 0);
    // The viewport's origin maps to design height 768, not 0, because frame y runs down and design
    // y runs up.
    Vec2 topLeft = d.convertFrameToDesign(vp.origin);
    EXPECT_NEAR(topLeft.x, 0, 1e-3);
    EXPECT_NEAR(topLeft.y, 768, 1e-3);
    Vec2 back = d.convertDesignToFrame({683, 384});
    EXPECT_NEAR(back.x, 1260, 1e-2);
    EXPECT_NEAR(back.y, 540, 1e-2);
    d.setFrameSize({1024, 768});
    d.setDesignResolutionSize(1024, 768);
}

TEST_F(DirectorTest, StoppedLoopDoesNotAdvance) {
    int ticks = 0;
    uint32_t t = allocateTargetId();
    d.getScheduler().scheduleUpdate(t, 0, false, [&](float) { ++ticks; });
    d.stopAnimation();
    d.step(0.1f);
    EXPECT_EQ(ticks, 0);
    d.startAnimation();
    d.step(0.1f);
    EXPECT_EQ(ticks, 1);
    // The callback holds a reference to the local ticks, so it must be gone before the test
    // returns.
    d.getScheduler().unscheduleUpdate(t);
}

}  // namespace
