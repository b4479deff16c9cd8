// The dotted path between two map flags.
#include <gtest/gtest.h>

#include "progression/MapPath.h"

namespace {

// Checks the geometry of the dotted path: dots lie 15 units apart measured along a cubic Bezier
// curve, and the curve function itself is tested at known points.
TEST(MapPath, AStraightLineGetsADotEvery15UnitsAfterItsStart) {
    const bw::Vec2 a(0, 0), b(100, 0);
    // Control points doubled onto the ends keep the curve straight. 100 / 15 leaves six whole
    // steps, so the dots run from 15 to 90 and neither end gets one.
    const std::vector<bw::Vec2> dots = buildPoints(a, a, b, b);
    ASSERT_EQ(dots.size(), 6u);
    for (size_t i = 0; i < dots.size(); ++i) {
        EXPECT_NEAR(dots[i].x, 15.0f * static_cast<float>(i + 1), 0.01) << i;
        EXPECT_NEAR(dots[i].y, 0, 0.01) << i;
    }
}

TEST(MapPath, ACurveIsDottedEvenlyAlongItsLength) {
    const bw::Vec2 p0(230, 250), p1(313, 350), p2(397, 390), p3(480, 370);
    const std::vector<bw::Vec2> dots = buildPoints(p0, p1, p2, p3);
    ASSERT_GT(dots.size(), 10u);
    EXPECT_NEAR(dots.front().distance(p0), 15, 0.5);
    // Along a bending curve neighbours are at most 15 apart and not much less.
    for (size_t i = 1; i < dots.size(); ++i) {
        const float d = dots[i].distance(dots[i - 1]);
        EXPECT_LE(d, 15.01f) << i;
        EXPECT_GT(d, 13.0f) << i;
    }
    EXPECT_LT(dots.back().distance(p3), 15.01f);
}

TEST(MapPath, CurvePointsFollowTheBezierFormula) {
    const bw::Vec2 p0(0, 0), p1(0, 100), p2(100, 100), p3(100, 0);
    EXPECT_NEAR(compute_bezier(p0, p1, p2, p3, 0).distance(p0), 0, 1e-4);
    EXPECT_NEAR(compute_bezier(p0, p1, p2, p3, 1).distance(p3), 0, 1e-4);
    // At one half the weights are 1, 3, 3, 1 over 8: x = (300 + 100) / 8 = 50, y = (300 + 300) / 8
    // = 75.
    const bw::Vec2 mid = compute_bezier(p0, p1, p2, p3, 0.5f);
    EXPECT_NEAR(mid.x, 50, 1e-4);
    EXPECT_NEAR(mid.y, 75, 1e-4);
}

TEST(MapPath, ACurveWithoutLengthHasNoDots) {
    const bw::Vec2 p(40, 40);
    EXPECT_TRUE(buildPoints(p, p, p, p).empty());
}

}  // namespace
