// Progress timers: bar regions by midpoint and change rate, radial sweeps by area, limits.
#include <cmath>

#include "engine/ActionTargets.h"
#include "engine/ProgressTimer.h"
#include "render_test_support.h"

using namespace bw;
using namespace bw::testing;

namespace {

// Holds a sprite and a timer built on it, both fresh for each test. The timer starts as radial at
// 0 percent, so tests of bars have to switch the type first.
class ProgressTimerTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        bar = Sprite::create("sprite.png");  // 32 × 16
        ASSERT_TRUE(bar);
        timer = ProgressTimer::create(bar.get());
    }
    // Sum of the drawn pieces' areas in world units (triangles repeat a corner).
    double drawnArea() {
        // Each render starts a new list, so repeated calls measure only the current state and
        // don't add up.
        renderer.render(*timer);
        double area = 0;
        for (const auto& q : renderer.quads()) {
            // Half the cross product of two edges is the triangle's area; the absolute value makes
            // the winding irrelevant. Each quad is split along its TL–BR diagonal, and where two
            // neighbouring corners coincide one half counts as zero.
            auto tri = [](Vec2 a, Vec2 b, Vec2 c) { return std::fabs((b - a).cross(c - a)) / 2.0; };
            area += tri(q.corners[BL], q.corners[BR], q.corners[TL]) + tri(q.corners[TL], q.corners[BR], q.corners[TR]);
        }
        return area;
    }

    IntrusivePtr<Sprite> bar;
    IntrusivePtr<ProgressTimer> timer;
};

TEST_F(ProgressTimerTest, RadialByDefaultWithTheSpriteSize) {
    EXPECT_EQ(timer->getType(), ProgressTimer::Type::RADIAL);
    EXPECT_EQ(timer->getContentSize(), Size(32, 16));
    EXPECT_EQ(timer->getPercentage(), 0);
}

// The region is in fractions of the sprite, with y running upwards, not in world units.
struct BarCase {
    Vec2 midpoint, rate;
    float percent;
    Rect region;
};

TEST_F(ProgressTimerTest, BarRegionFollowsMidpointAndRate) {
    // On each axis the rows follow size = 1 - rate × (1 - percent / 100) and origin = midpoint ×
    // (1 - size). In the second row the width is 1 - 0.75 = 0.25 and x = 1 × 0.75 = 0.75; in the
    // fourth both sizes are 0.5 and both origins 0.5 × 0.5 = 0.25.
    const BarCase cases[] = {
        {{0, 0.5f}, {1, 0}, 25, Rect(0, 0, 0.25f, 1)},       // grows from the left
        {{1, 0.5f}, {1, 0}, 25, Rect(0.75f, 0, 0.25f, 1)},   // from the right
        {{0.5f, 0}, {0, 1}, 40, Rect(0, 0, 1, 0.4f)},        // upwards
        {{0.5f, 0.5f}, {1, 1}, 50, Rect(0.25f, 0.25f, 0.5f, 0.5f)},  // from the centre, both axes
        {{0.5f, 0.5f}, {0, 0}, 10, Rect(0, 0, 1, 1)},        // rate 0: always full
        {{0, 0.5f}, {1, 0}, 100, Rect(0, 0, 1, 1)},
    };
    timer->setType(ProgressTimer::Type::BAR);
    for (const auto& c : cases) {
        timer->setMidpoint(c.midpoint);
        timer->setBarChangeRate(c.rate);
        timer->setPercentage(c.percent);
        Rect r = timer->getBarRegion();
        EXPECT_NEAR(r.origin.x, c.region.origin.x, 1e-5);
        EXPECT_NEAR(r.origin.y, c.region.origin.y, 1e-5);
        EXPECT_NEAR(r.size.width, c.region.size.width, 1e-5);
        EXPECT_NEAR(r.size.height, c.region.size.height, 1e-5);
    }
}

TEST_F(ProgressTimerTest, BarDrawsTheRegionWithMatchingTextureCoordinates) {
    timer->setType(ProgressTimer::Type::BAR);
    timer->setMidpoint({0, 0.5f});
    timer->setBarChangeRate({1, 0});
    timer->setPercentage(50);
    // With the anchor at the bottom left, corners read directly as sprite units: half of 32 is 16
    // wide, at the full height of 16.
    timer->setAnchorPoint({0, 0});
    renderer.render(*timer);
    auto q = renderer.quads();
    ASSERT_EQ(q.size(), 1u);
    expectNear(q[0].corners[BL], {0, 0});
    expectNear(q[0].corners[TR], {16, 16});
    // Texture coordinates run down from the top, so the upper edge has v = 0, while u stops at 0.5
    // with the bar.
    expectNear(q[0].texCoords[TR], {0.5f, 0});
}

struct RadialCase {
    float percent;
    double areaFraction;
};

TEST_F(ProgressTimerTest, RadialSweepCoversTheExpectedShare) {
    // From the centre of a square, sweeps that end on a corner or an edge midpoint cover
    // their angle's share; 10 % (36°) covers the triangle 0.5 × 0.5·tan 36° / 2.
    const RadialCase cases[] = {
        {12.5f, 0.125}, {25, 0.25}, {37.5f, 0.375}, {50, 0.5}, {75, 0.75}, {100, 1.0},
        {10, 0.5 * 0.5 * std::tan(36.0 * M_PI / 180.0) / 2.0}, {0, 0},
    };
    for (const auto& c : cases) {
        timer->setPercentage(c.percent);
        // The angle is measured in a unit square that is then stretched to the sprite. So 12.5 %
        // (45°) ends on the corner and covers 512 / 8 = 64 units; a true 45° line in the 32 × 16
        // rectangle would meet the top edge early and cover only 32. The 10 % case gives about
        // 46.5.
        EXPECT_NEAR(drawnArea(), c.areaFraction * 32 * 16, 1e-2) << c.percent;
    }
}

TEST_F(ProgressTimerTest, RadialStartsAtTwelveOClockGoingClockwise) {
    timer->setPercentage(25);
    timer->setAnchorPoint({0, 0});
    renderer.render(*timer);
    // The quarter lies in the top-right part: every drawn corner has x ≥ 16 and y ≥ 8.
    for (const auto& q : renderer.quads())
        for (const Vec2& p : q.corners) {
            // The sprite's centre is (16, 8); the small tolerance allows for rounding in corners
            // that lie on the centre lines.
            EXPECT_GE(p.x, 16 - 1e-3);
            EXPECT_GE(p.y, 8 - 1e-3);
        }
    // The percentage stays at 25, so the same quarter is now swept anticlockwise from the top and
    // lies left of the centre.
    timer->setReverseDirection(true);
    renderer.render(*timer);
    for (const auto& q : renderer.quads())
        for (const Vec2& p : q.corners) EXPECT_LE(p.x, 16 + 1e-3);
}

TEST_F(ProgressTimerTest, PercentageAndMidpointAreClamped) {
    timer->setPercentage(150);
    EXPECT_EQ(timer->getPercentage(), 100);
    timer->setPercentage(-5);
    EXPECT_EQ(timer->getPercentage(), 0);
    // NaN compares false with everything, so a clamp made of plain comparisons could let it
    // through; it has to end up as 0.
    timer->setPercentage(std::nanf(""));
    EXPECT_EQ(timer->getPercentage(), 0);
    // Each axis is limited to 0..1 separately: -1 becomes 0 and 2 becomes 1.
    timer->setMidpoint({-1, 2});
    EXPECT_EQ(timer->getMidpoint(), Vec2(0, 1));
}

TEST_F(ProgressTimerTest, WithoutASpriteItDrawsNothingAndDrivesLikeAnyPercentage) {
    auto empty = ProgressTimer::create();
    empty->setPercentage(60);
    renderer.render(*empty);
    EXPECT_TRUE(renderer.quads().empty());
    EXPECT_EQ(empty->getContentSize(), Size(0, 0));
    // Setting the value through the base class must reach the same percentage that the timer's own
    // getter returns, even with no sprite.
    PercentageTarget* target = empty.get();
    target->setPercentage(30);
    EXPECT_EQ(empty->getPercentage(), 30);
    // A sprite given later brings its size with it, as one passed to create does.
    empty->setSprite(bar.get());
    EXPECT_EQ(empty->getContentSize(), Size(32, 16));
}

TEST_F(ProgressTimerTest, PiecesTakeTheTimerOpacityAndTheSpriteColour) {
    bar->setColor(Color3B(255, 0, 0));
    timer->setOpacity(128);
    timer->setPercentage(100);
    renderer.render(*timer);
    // A full circle is drawn as a single quad, not as a fan of pieces.
    ASSERT_EQ(renderer.quads().size(), 1u);
    EXPECT_EQ(renderer.quads()[0].color, Color3B(255, 0, 0));
    EXPECT_EQ(renderer.quads()[0].opacity, 128);
    // The quad carries the timer's id, not the sprite's, so looking up quads by node has to use
    // the timer.
    EXPECT_EQ(renderer.quads()[0].nodeId, timer->id());
}

}  // namespace
