// Projectile flight: straight and parabolic paths, aiming, steering, facing and the
// parameters a description gives.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "BulletTestSupport.h"

namespace {

// Fixture for single flights without a board. The creep stands at (100, 0) and most shots start at
// (0, 0), so the path is 100 long along x and the expected positions can be worked out by hand.
// The tests drive each projectile by calling its update with a chosen frame length.
class BulletFlight : public BulletTest {
protected:
    void SetUp() override {
        BulletTest::SetUp();
        gun = shooterWith("");
        target = creepAt({100, 0});
    }
    // The tests hand out raw pointers from these two, so the references held here keep the shooter
    // and the target alive for the whole test.
    IntrusivePtr<Unit> gun;
    IntrusivePtr<Unit> target;
};

// Arrival is checked at the beginning of a frame, before the step, and a distance equal to the
// radius counts. The third frame ends at x = 90, already 10 away, yet the ball still flies; the
// fourth finds it there and starts the death without moving it.
TEST_F(BulletFlight, StraightFlightEndsOnTheFirstFrameThatBeginsWithinTheRadius) {
    // 300 per second, frames of 0.1 s: 30 per frame towards x = 100.
    auto ball = fire(projectile("trajectory=\"line\" velocity=\"300\" radius=\"10\""), gun.get(), target.get(), {0, 0});
    ASSERT_TRUE(ball);
    EXPECT_EQ(ball->getType(), UnitType::bullet);
    const float expected[] = {30, 60, 90};
    for (float x : expected) {
        ball->update(0.1f);
        ASSERT_TRUE(flying(*ball));
        EXPECT_NEAR(ball->getPositionX(), x, 1e-4);
        // Not steering: the target's later movement does not move the aim point.
        target->setPosition({100, 80});
    }
    ball->update(0.1f);  // begins 10 from the aim point
    EXPECT_EQ(state(*ball), "death");
    EXPECT_NEAR(ball->getPositionX(), 90, 1e-4);  // the position is kept
    EXPECT_EQ(ball->getAimPoint(), bw::Vec2(100, 0));
}

TEST_F(BulletFlight, AStepThatWouldPassTheAimPointStopsExactlyOnIt) {
    struct Case {
        const char* name;
        float velocity, dt;
        int framesToArrive;  // the frame that lands on the aim point
    };
    const Case cases[] = {
        {"overshoot", 300, 0.1f, 4},   // 30, 60, 90, then 100 instead of 120
        {"one long frame", 300, 1.0f, 1},
        {"exact", 250, 0.1f, 4},      // 25, 50, 75, 100
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto ball = fire(projectile("velocity=\"" + std::to_string(c.velocity) + "\" radius=\"0\""), gun.get(),
                         target.get(), {0, 0});
        ASSERT_TRUE(ball);
        // The frame that lands on the aim point leaves the ball flying, because arrival is noticed
        // only when the next frame begins. With radius 0 nothing short of the point counts, so the
        // shortened last step has to put the ball right on it.
        for (int i = 0; i < c.framesToArrive; ++i) ball->update(c.dt);
        EXPECT_TRUE(flying(*ball));
        EXPECT_EQ(ball->getPosition(), bw::Vec2(100, 0));
        ball->update(c.dt);  // radius 0: arrives only on the very point
        EXPECT_EQ(state(*ball), "death");
        EXPECT_EQ(ball->getPosition(), bw::Vec2(100, 0));
    }
}

// With no velocity given the speed is 0 and a normal step would move nothing, so the ball would
// never come within its radius. The first frame puts it on the aim point instead, and the second
// finds it there and starts the death.
TEST_F(BulletFlight, AStraightProjectileWithoutSpeedLandsAtOnceInsteadOfHangingForEver) {
    // Capturing begins before the shot because the missing speed is reported while the projectile
    // is created, not during its flight.
    bw::LogCapture log;
    auto ball = fire(projectile("radius=\"5\""), gun.get(), target.get(), {0, 0});
    ASSERT_TRUE(ball);
    EXPECT_EQ(log.count("flight speed [0]"), 1u);
    ball->update(0.1f);
    EXPECT_EQ(ball->getPosition(), bw::Vec2(100, 0));
    ball->update(0.1f);
    EXPECT_EQ(state(*ball), "death");
}

TEST_F(BulletFlight, ASteeringProjectileFollowsItsTarget) {
    auto ball = fire(projectile("velocity=\"100\" radius=\"1\" steering=\"yes\""), gun.get(), target.get(), {0, 0});
    ASSERT_TRUE(ball);
    // Moved after the shot but before the first frame: the aim must be refreshed before the step
    // is taken. The step of 100 * 0.5 = 50 then goes straight up, with no part of it towards the
    // old point (100, 0).
    target->setPosition({0, 100});
    ball->update(0.5f);
    EXPECT_EQ(ball->getAimPoint(), bw::Vec2(0, 100));
    EXPECT_NEAR(ball->getPositionX(), 0, 1e-4);
    EXPECT_NEAR(ball->getPositionY(), 50, 1e-4);
}

// Between ends of equal height the rise is 4 * h * t * (1 - t), while x grows evenly with t. For h
// = 120, t = 0.25 gives x = 25 and y = 90, and t = 0.5 gives x = 50 and y = 120.
TEST_F(BulletFlight, AParabolaRisesByItsHeightHalfWayAndLandsOnTheAimPoint) {
    struct Case {
        const char* name;
        std::string attributes;
        float height;
    };
    const Case cases[] = {
        {"given height", "parabolicheight=\"120\"", 120},
        {"no height: the default", "", 200},
        {"height 0: the default", "parabolicheight=\"0\"", 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case left the target at (300, 300). The aim is fixed when the projectile is
        // created, so the target has to be back in place before the shot.
        target->setPosition({100, 0});
        auto ball = fire(projectile("trajectory=\"parabolic\" parabolicduration=\"1\" radius=\"10\" " + c.attributes),
                         gun.get(), target.get(), {0, 0});
        ASSERT_TRUE(ball);
        EXPECT_FLOAT_EQ(ball->getParabolicHeight(), c.height);
        ball->update(0.25f);
        EXPECT_NEAR(ball->getPositionX(), 25, 1e-3);
        EXPECT_NEAR(ball->getPositionY(), 0.75f * c.height, 1e-3);
        ball->update(0.25f);
        EXPECT_NEAR(ball->getPositionX(), 50, 1e-3);
        EXPECT_NEAR(ball->getPositionY(), c.height, 1e-3);
        target->setPosition({300, 300});  // not steering: still lands where it aimed
        ball->update(0.25f);
        EXPECT_TRUE(flying(*ball));
        // The flight time would be 0.75 + 0.3 = 1.05 of 1. Unlike a straight flight, the arc lands
        // and starts its death in the same frame.
        ball->update(0.3f);  // past the end of the flight: t stops at 1
        EXPECT_EQ(state(*ball), "death");
        EXPECT_EQ(ball->getPosition(), bw::Vec2(100, 0));
    }
}

// Dividing the elapsed time by such a duration would give an infinite or a negative t, and an
// infinite t turns the height into NaN. The flight has to count as finished at once.
TEST_F(BulletFlight, AParabolaOfNoDurationLandsOnTheFirstFrame) {
    for (const char* duration : {"0", "-1"}) {
        SCOPED_TRACE(duration);
        auto ball = fire(projectile(std::string("trajectory=\"parabolic\" parabolicduration=\"") + duration + "\""),
                         gun.get(), target.get(), {0, 0});
        ASSERT_TRUE(ball);
        ball->update(0.016f);
        EXPECT_EQ(state(*ball), "death");
        EXPECT_EQ(ball->getPosition(), bw::Vec2(100, 0));
        EXPECT_FALSE(std::isnan(ball->getPositionY()));
    }
}

TEST_F(BulletFlight, TheParabolicDurationIsDrawnForEachProjectile) {
    // Without a description value: 1 + 0.4 r, r in [-1, 1); a range is drawn per shot too.
    for (const char* attributes : {"", "parabolicduration=\"0.5..1.5\""}) {
        SCOPED_TRACE(attributes);
        // Each case writes a description under its own name, so the two never share a path.
        const std::string file = std::string(attributes[0] ? "ranged" : "drawn") + ".xml";
        describe(file, projectile(std::string("trajectory=\"parabolic\" ") + attributes));
        std::set<float> durations;
        for (int i = 0; i < 20; ++i) {
            auto ball = Bullet::create("ini/units/" + file, gun.get(), target.get(), 0, {0, 0});
            ASSERT_TRUE(ball);
            const float d = ball->getParabolicDuration();
            // An empty attribute string selects the bounds of the default draw, 1 - 0.4 = 0.6 up
            // to 1 + 0.4 = 1.4; otherwise they are the ends of the given range.
            EXPECT_GE(d, attributes[0] ? 0.5f : 0.6f);
            EXPECT_LT(d, attributes[0] ? 1.5f : 1.4f);
            durations.insert(d);
        }
        // A duration drawn once per description would leave a single value in the set. The limit
        // is well below 20, so a few equal draws do no harm.
        EXPECT_GT(durations.size(), 10u);
    }
}

TEST_F(BulletFlight, ItStartsAtTheGivenPointTurnedAndOrderedLikeAUnit) {
    auto ball = fire(projectile("velocity=\"100\" unitlayer=\"sky\" additionalZorder=\"4\""), gun.get(), target.get(),
                     {20, 30}, 45);
    ASSERT_TRUE(ball);
    EXPECT_EQ(ball->getPosition(), bw::Vec2(20, 30));
    EXPECT_EQ(ball->getStartPoint(), bw::Vec2(20, 30));
    EXPECT_FLOAT_EQ(ball->getRotation(), 45);
    // A lower y gives a higher order, so units further down are drawn in front. Here it is 8974.
    EXPECT_EQ(ball->getLocalZOrder(), 9000 - 30 + 4);
    ball->update(0.1f);
    // The order follows the position on each frame. One step of 10 towards (100, 0) lowers y from
    // 30 to about 26.49, and 8973.51 is cut to 8973 before the 4 is added.
    EXPECT_EQ(ball->getLocalZOrder(), static_cast<int>(9000 - ball->getPositionY()) + 4);
}

TEST_F(BulletFlight, FacingPointsAtTheTargetOrAlongTheArc) {
    // Straight: at the target's current position, even when it is not where the aim is.
    auto ball = fire(projectile("velocity=\"10\" radius=\"1\""), gun.get(), target.get(), {0, 0});
    ASSERT_TRUE(ball);
    target->setPosition({0, -100});  // straight below
    ball->update(0.1f);
    // The ball has moved 1 along x by now, so the creep lies at about 90.6 degrees as seen from
    // it; the tolerance covers that.
    EXPECT_NEAR(ball->getRotation(), 90, 1.0);  // clockwise with y up: down is +90

    // Parabolic: tilted up while rising, down while falling.
    target->setPosition({100, 0});
    auto shell = fire(projectile("trajectory=\"parabolic\" parabolicduration=\"1\""), gun.get(), target.get(), {0, 0});
    ASSERT_TRUE(shell);
    shell->update(0.1f);
    EXPECT_LT(shell->getRotation(), 0);
    // Seven more frames bring the flight to 0.8 of its duration: past the top at 0.5, but not yet
    // landed.
    for (int i = 0; i < 7; ++i) shell->update(0.1f);
    EXPECT_GT(shell->getRotation(), 0);
}

TEST_F(BulletFlight, TheAimTakesTheBodyPartAndTheSpreadOfTheTarget) {
    // The value is an offset from the creep's position, written as x and y: (100, 0) + (4, 30)
    // gives the aim point (104, 30).
    target->getParamCollection()["head"] = "4x30";
    describe("aimed.xml", projectile("velocity=\"100\" bodypart=\"head\""));
    auto ball = Bullet::create("ini/units/aimed.xml", gun.get(), target.get(), 0, {0, 0});
    ASSERT_TRUE(ball);
    EXPECT_EQ(ball->getAimOffset(), bw::Vec2(4, 30));
    EXPECT_EQ(ball->getAimPoint(), bw::Vec2(104, 30));

    // Set only after the first ball, whose exact offset needs a target without spread. The value
    // is the full width and height of a box centred on the body part, so x falls in [-6, 14) and y
    // in [25, 35).
    target->getParamCollection()["random_bullet"] = "20x10";
    float minX = 1e9f, maxX = -1e9f;
    for (int i = 0; i < 200; ++i) {
        auto spread = Bullet::create("ini/units/aimed.xml", gun.get(), target.get(), 0, {0, 0});
        ASSERT_TRUE(spread);
        const bw::Vec2 offset = spread->getAimOffset();
        EXPECT_GE(offset.x, 4 - 10.f);
        EXPECT_LT(offset.x, 4 + 10.f);
        EXPECT_GE(offset.y, 30 - 5.f);
        EXPECT_LT(offset.y, 30 + 5.f);
        minX = std::min(minX, offset.x);
        maxX = std::max(maxX, offset.x);
    }
    // Both limits lie 2 inside the ends of the 20 wide range. If the draws are even, a tenth of
    // them falls beyond each limit, so 200 draws practically always reach both.
    EXPECT_LT(minX, -4);  // the spread really spreads
    EXPECT_GT(maxX, 12);
}

TEST_F(BulletFlight, TheShadowStaysOnTheGroundBelowTheFlightLevelAndShrinksWithTheHeight) {
    // The gun stands at (0, 0), the creep at (100, -50): the ground under the flight is the
    // line y = -x / 2 between their feet, whatever the projectile's height and facing.
    target->setPosition({100, -50});
    target->getParamCollection()["head"] = "0x20";
    const std::string shadow = "<children><node type=\"sprite\" name=\"shadow\"/></children>";
    struct Case {
        const char* name;
        std::string attributes;
        bw::Vec2 start;  // above the gun's feet
        bool arcs;
    };
    const Case cases[] = {
        // Straight from a muzzle 30 up to the creep's head 20 up.
        {"straight", "velocity=\"200\" radius=\"1\" bodypart=\"head\"", {0, 30}, false},
        // A high arc from 40 up to the creep's feet.
        {"arc", "trajectory=\"parabolic\" parabolicheight=\"120\" parabolicduration=\"1\"", {0, 40}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto ball = fire(projectile(c.attributes, 0.3f, shadow), gun.get(), target.get(), c.start, 30);
        ASSERT_TRUE(ball);
        bw::Node* picture = ball->getChildByName(Bullet::kShadowChild);
        ASSERT_TRUE(picture);
        float firstScale = picture->getScale(), smallest = firstScale, highest = 0;
        // The checks come before the update, so frame 0 tests the shadow as it was placed at
        // creation, before any flight step.
        for (int frame = 0; frame < 8 && flying(*ball); ++frame) {
            // The shadow is a child of the ball, so its position is turned and scaled along with
            // it. The transform brings it back to the space in which the ball and the ground line
            // are given.
            const bw::Vec2 ground = ball->getNodeToParentTransform().apply(picture->getPosition());
            EXPECT_NEAR(ground.x, ball->getPositionX(), 1e-3) << "frame " << frame;
            EXPECT_NEAR(ground.y, -ground.x / 2, 1e-3) << "frame " << frame;
            // The shadow's own turn cancels the ball's, which keeps it level. The remainder makes
            // a sum of 360 count as 0.
            EXPECT_NEAR(std::remainder(ball->getRotation() + picture->getRotation(), 360.0f), 0, 1e-3);
            highest = std::max(highest, ball->getPositionY() - ground.y);
            smallest = std::min(smallest, picture->getScale());
            ball->update(0.1f);
        }
        EXPECT_GT(highest, 25);
        EXPECT_LT(firstScale, 1);
        // Only the arc climbs above its start. The straight shot sinks from 30 to 20 above the
        // ground, so its shadow has no reason to shrink further.
        if (c.arcs) {
            EXPECT_LT(smallest, firstScale * 0.85f);  // the arc's top is far above
        }
    }
}

TEST_F(BulletFlight, DescriptionValuesThatMeanNothingAreReportedAndKept) {
    bw::LogCapture log;
    describe("odd.xml", projectile("velocity=\"100\" trajectory=\"curve\" parabolicheight=\"high\""));
    auto odd = Bullet::create("ini/units/odd.xml", gun.get(), target.get(), 0, {0, 0});
    ASSERT_TRUE(odd);
    // An unknown trajectory falls back to the straight line, and an unreadable height stays 0. The
    // default of 200 seen for arcs is not filled in for a straight flight.
    EXPECT_EQ(odd->getTrajectory(), Bullet::line);
    EXPECT_FLOAT_EQ(odd->getParabolicHeight(), 0);
    EXPECT_EQ(log.count("[curve]"), 1u);
    EXPECT_EQ(log.count("[high]"), 1u);
}

TEST_F(BulletFlight, AProjectileNeedsADescriptionAShooterAndATarget) {
    bw::LogCapture log;
    EXPECT_FALSE(Bullet::create("ini/units/nothing.xml", gun.get(), target.get(), 0, {0, 0}));
    EXPECT_GE(log.count("[ini/units/nothing.xml]"), 1u);
    // This description is valid, so the missing target or shooter is the only reason left to
    // refuse. Each refusal returns null and logs one line naming the description, hence the count
    // of 2.
    describe("ball.xml", projectile("velocity=\"100\""));
    EXPECT_FALSE(Bullet::create("ini/units/ball.xml", gun.get(), nullptr, 0, {0, 0}));
    EXPECT_FALSE(Bullet::create("ini/units/ball.xml", nullptr, target.get(), 0, {0, 0}));
    EXPECT_EQ(log.count("Bullet [ini/units/ball.xml]"), 2u);
}

}  // namespace
