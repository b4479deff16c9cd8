// A guard holds the creeps that come near its post, fights them from their right and
// lets them go when it drops them or dies; with nothing to do it walks back to its post.
#include <gtest/gtest.h>

#include "GuardTestSupport.h"

namespace {

class Guard : public GuardTest {};

TEST_F(Guard, WalksBackToItsPostAndStaysThereWithoutReplanning) {
    auto g = guard();
    g->setBasePosition({300, 100});
    g->getMover().setLocation({100, 100});
    frame(*g, {}, 0.05f);
    ASSERT_EQ(state(*g), "move");
    const bw::Vec2 goal = g->getMover().getRoute().back().position;
    for (int i = 0; i < 100 && state(*g) == "move"; ++i) {
        // Each new route is jittered afresh, so an unchanged goal means no re-planning.
        EXPECT_EQ(g->getMover().getRoute().back().position, goal);
        frame(*g, {}, 0.05f);
    }
    EXPECT_EQ(state(*g), "stop");
    EXPECT_LE(g->getPosition().distance({300, 100}), UnitDesant::kAtPost);
    for (int i = 0; i < 20; ++i) frame(*g, {}, 0.05f);
    EXPECT_EQ(state(*g), "stop");
}

TEST_F(Guard, AHeldCreepStandsStillAndWalksOnWhenTheGuardDies) {
    auto g = guard();
    g->setBasePosition({300, 100});
    g->getMover().setLocation({300, 100});
    auto c = creep({{0, 100}, {800, 100}});
    const std::vector<IntrusivePtr<Unit>> creeps = {c};

    for (int i = 0; i < 200 && g->getHeldTargets().empty(); ++i) frame(*g, creeps, 0.05f);
    ASSERT_EQ(g->getHeldTargets().size(), 1u);
    for (int i = 0; i < 40; ++i) frame(*g, creeps, 0.05f);
    // Held: it stands, and the guard stands at its right to fight it.
    const bw::Vec2 held = c->getPosition();
    for (int i = 0; i < 20; ++i) frame(*g, creeps, 0.05f);
    EXPECT_EQ(c->getPosition(), held);
    EXPECT_EQ(state(*c), "stop");
    EXPECT_TRUE(g->isInFightingPosition());
    EXPECT_LT(c->getCurrentHealth(), 1000);
    EXPECT_GT(g->getPosition().x, held.x);

    g->die();
    EXPECT_TRUE(g->getHeldTargets().empty());
    EXPECT_EQ(state(*c), "move");
    for (int i = 0; i < 10; ++i) frame(*g, creeps, 0.05f);
    EXPECT_GT(c->getPosition().x, held.x + 10);
}

TEST_F(Guard, KeepsFightingWhenItsMachineSendsItWalkingWithNowhereToGo) {
    // Entering "waittarget" sends the unit "move"; with no route to walk the guard must
    // stand and strike again, not stand in "move" for ever.
    auto g = guard();
    g->setBasePosition({300, 100});
    g->getMover().setLocation({300, 100});
    auto c = creep({{0, 100}, {800, 100}});
    const std::vector<IntrusivePtr<Unit>> creeps = {c};
    for (int i = 0; i < 200 && !g->isInFightingPosition(); ++i) frame(*g, creeps, 0.05f);
    ASSERT_TRUE(g->isInFightingPosition());
    const float before = c->getCurrentHealth();
    for (int i = 0; i < 200; ++i) frame(*g, creeps, 0.05f);  // 10 s: one strike every 0.7 s
    EXPECT_LE(c->getCurrentHealth(), before - 100);
}

TEST_F(Guard, ACreepDroppedFromTheHoldWalksOn) {
    auto g = guard();
    g->setBasePosition({300, 100});
    g->getMover().setLocation({300, 100});
    auto c = creep({{0, 100}, {800, 100}});
    const std::vector<IntrusivePtr<Unit>> creeps = {c};
    for (int i = 0; i < 200 && g->getHeldTargets().empty(); ++i) frame(*g, creeps, 0.05f);
    for (int i = 0; i < 20; ++i) frame(*g, creeps, 0.05f);
    ASSERT_EQ(state(*c), "stop");

    // Sent to another post, the guard is offered the creep no more: the creep it held
    // must not stand there for ever.
    g->setBasePosition({300, 600});
    const bw::Vec2 held = c->getPosition();
    frame(*g, creeps, 0.05f);
    EXPECT_TRUE(g->getHeldTargets().empty());
    EXPECT_EQ(state(*c), "move");
    EXPECT_EQ(state(*g), "move");
    for (int i = 0; i < 10; ++i) frame(*g, creeps, 0.05f);
    EXPECT_GT(c->getPosition().x, held.x + 10);
}

TEST_F(Guard, HoldsNoMoreCreepsThanItsTargetLimit) {
    auto g = guard("maxtargets=\"1\"");
    g->setBasePosition({300, 100});
    g->getMover().setLocation({300, 100});
    auto first = creep({{250, 100}, {800, 100}});
    auto second = creep({{240, 104}, {800, 104}});
    // The board offers the target limit plus the target already fought; offer both.
    g->capture_targets({first, second});
    ASSERT_EQ(g->getHeldTargets().size(), 1u);
    EXPECT_EQ(g->getHeldTargets().front(), first);
    EXPECT_EQ(state(*first), "stop");
    EXPECT_EQ(state(*second), "move");
}

TEST_F(Guard, TheReachIsMeasuredFromThePost) {
    auto g = guard();
    g->setBasePosition({300, 100});
    g->getMover().setLocation({0, 0});
    auto nearPost = creep({{380, 100}, {390, 100}});
    auto nearGuard = creep({{10, 0}, {20, 0}});
    // 80 beside the post; 60 above it is 90 by the flattened ellipse.
    auto abovePost = creep({{300, 160}, {300, 170}});
    EXPECT_TRUE(g->checkTargetByRadius(nearPost.get()));
    EXPECT_FALSE(g->checkTargetByRadius(nearGuard.get()));
    EXPECT_TRUE(g->checkTargetByRadius(abovePost.get()));
    auto farAbove = creep({{300, 170}, {300, 180}});  // 70 above: 105
    EXPECT_FALSE(g->checkTargetByRadius(farAbove.get()));
}

}  // namespace
