/*
 * Checks the geometry helpers for their sign conventions, their degenerate inputs and the limits
 * of their random results. Angles are in degrees with y pointing up. The random tests reseed the
 * shared bw::gameRandom() first, which makes their draws repeatable and independent of test order.
 */
#include "core/GeometryUtils.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/Convert.h"
#include "engine/Random.h"

namespace {

// The angle runs from the first vector to the second. Turning from +x to +y is counter-clockwise
// and gives -90, and pointing straight left reads as -180, not 180.
TEST(Geometry, AnglesAreClockwisePositive) {
    EXPECT_FLOAT_EQ(getAngle({1, 0}, {0, 1}), -90);
    EXPECT_FLOAT_EQ(getAngle({1, 0}, {0, -1}), 90);
    EXPECT_FLOAT_EQ(getAngle({0, 1}, {1, 0}), 90);
    EXPECT_FLOAT_EQ(getDirectionByVector({-1, 0}), -180);
    EXPECT_FLOAT_EQ(getDirectionByVector({1, -1}), 45);
}

TEST(Geometry, DirectionAndVectorAreInverse) {
    for (float degrees : {-135.0f, -90.0f, 0.0f, 30.0f, 90.0f, 179.0f}) {
        bw::Vec2 v = getVectorByDirection(degrees);
        EXPECT_NEAR(v.length(), 1, 1e-6);
        EXPECT_NEAR(getDirectionByVector(v), degrees, 1e-4) << degrees;
    }
    bw::Vec2 down = getVectorByDirection(90);
    EXPECT_NEAR(down.x, 0, 1e-6);
    EXPECT_NEAR(down.y, -1, 1e-6);
}

TEST(Geometry, DistanceToLine) {
    EXPECT_FLOAT_EQ(getDistance({3, 5}, {0, 0}, {10, 0}), 5);
    EXPECT_FLOAT_EQ(getDistance({30, -5}, {0, 0}, {10, 0}), 5);  // the line is infinite
    EXPECT_FLOAT_EQ(getDistance({3, 4}, {0, 0}, {0, 0}), 5);     // no line: distance to the point
}

TEST(Geometry, DistanceToSegment) {
    EXPECT_FLOAT_EQ(distanse_pointToLineSegment({0, 0}, {10, 0}, {4, 3}), 3);
    EXPECT_FLOAT_EQ(distanse_pointToLineSegment({0, 0}, {10, 0}, {10, 2}), 2);
    // At x = 11 the perpendicular misses the segment, so the result is the huge value 1.0e37, not
    // the distance 1 to the nearer end. A foot exactly on the end, as with x = 10 above, still
    // counts.
    EXPECT_FLOAT_EQ(distanse_pointToLineSegment({0, 0}, {10, 0}, {11, 0}), 1.0e37f);
    EXPECT_FLOAT_EQ(distanse_pointToLineSegment({0, 0}, {10, 0}, {-1, 3}), 1.0e37f);
    EXPECT_FLOAT_EQ(distanse_pointToLineSegment({1, 1}, {1, 1}, {4, 5}), 5);  // no NaN for a point segment
}

TEST(Geometry, RandomStaysInItsInterval) {
    bw::gameRandom().seed48(3);
    for (int i = 0; i < 1000; ++i) {
        float v = random(-2, 2);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 2);
    }
    EXPECT_EQ(random(4, 4), 4);
}

TEST(Geometry, RandomNeverReachesTheUpperBound) {
    // This seed makes the next 31-bit draw 2^31 - 1, whose scaled value rounds up to
    // `b` in float arithmetic.
    constexpr uint64_t kTopDrawSeed = 2259780714u;
    // Reseeding before each call gives each one the same top draw. In the reversed call the
    // excluded bound is 1, so the result must stay above it.
    bw::gameRandom().seed48(kTopDrawSeed);
    EXPECT_LT(random(1, 3), 3.0f);
    bw::gameRandom().seed48(kTopDrawSeed);
    EXPECT_LT(strToFloat("1..3"), 3.0f);
    bw::gameRandom().seed48(kTopDrawSeed);
    EXPECT_GT(random(3, 1), 1.0f);
}

TEST(Geometry, RandomBoolFollowsItsProbability) {
    bw::gameRandom().seed48(11);
    int hits = 0;
    for (int i = 0; i < 1000; ++i) {
        EXPECT_FALSE(isRandomBool(0));
        EXPECT_TRUE(isRandomBool(1));
        hits += isRandomBool(0.25f);
    }
    // With probability 0.25 about 250 hits are expected, with a standard deviation near 14, so the
    // limits lie about five deviations away.
    EXPECT_GT(hits, 180);
    EXPECT_LT(hits, 320);
}

TEST(Geometry, RandomPointLiesOnTheCircle) {
    bw::gameRandom().seed48(5);
    for (int i = 0; i < 50; ++i) {
        bw::Vec2 p = getRandPointInPlace({10, -4}, 7);
        EXPECT_NEAR(p.distance({10, -4}), 7, 1e-4);
    }
}

TEST(Geometry, PointsByRadiusSpreadEvenly) {
    std::vector<bw::Vec2> points{{9, 9}, {9, 9}, {9, 9}, {9, 9}, {9, 9}, {9, 9}};
    // The six old points are replaced by four, 360 / 4 = 90 degrees apart, starting at 90. Here 90
    // points up and the points proceed counter-clockwise, whereas getVectorByDirection(90) points
    // down.
    computePointsByRadius(points, 2, 4, 90);
    ASSERT_EQ(points.size(), 4u);
    const bw::Vec2 expected[] = {{0, 2}, {-2, 0}, {0, -2}, {2, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(points[i].x, expected[i].x, 1e-5) << i;
        EXPECT_NEAR(points[i].y, expected[i].y, 1e-5) << i;
    }
    // A count of zero must empty the vector, not leave the four earlier points in it.
    computePointsByRadius(points, 2, 0, 0);
    EXPECT_TRUE(points.empty());
}

}  // namespace
