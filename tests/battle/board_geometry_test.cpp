// Elliptic ranges and distances to routes.
#include <gtest/gtest.h>

#include <vector>

#include "battle/RouteGeometry.h"

namespace {

struct EllipseCase {
    const char* what;
    bw::Vec2 target;
    bool inside;
};

// A point is in range when dx² + (1.5 dy)² <= r². With r = 150 an offset of (0, 100) weighs
// exactly 150 and counts, while (0, 100.01) weighs 150.015 and does not.
TEST(EllipseRange, BorderCountsAndTheVerticalHalfAxisIsShorter) {
    const bw::Vec2 tower(500, 300);
    const float r = 150;
    const EllipseCase cases[] = {
        {"centre", tower, true},
        {"full radius sideways", tower + bw::Vec2(150, 0), true},
        {"just beyond sideways", tower + bw::Vec2(150.01f, 0), false},
        {"on the border, diagonal", tower + bw::Vec2(90, 80), true},  // 90² + 120² = 150²
        {"on the border, below", tower + bw::Vec2(-90, -80), true},
        {"vertical half-axis r / 1.5", tower + bw::Vec2(0, 100), true},
        {"just beyond vertically", tower + bw::Vec2(0, 100.01f), false},
        // 0.8 r above the tower weighs 1.2 r: out of range.
        {"0.8 r above", tower + bw::Vec2(0, 0.8f * r), false},
    };
    for (const auto& c : cases) EXPECT_EQ(checkRadiusByEllipse(tower, c.target, r), c.inside) << c.what;
}

TEST(EllipseRange, IsSymmetricAndZeroRadiusHoldsOnlyTheCentre) {
    EXPECT_TRUE(checkRadiusByEllipse({10, 10}, {10, 10}, 0));
    EXPECT_FALSE(checkRadiusByEllipse({10, 10}, {10.5f, 10}, 0));
    // Tower and target may be swapped, as the offsets enter only as squares.
    EXPECT_EQ(checkRadiusByEllipse({0, 0}, {90, 80}, 150), checkRadiusByEllipse({90, 80}, {0, 0}, 150));
}

// Fills only the main lane: two level segments from x = 0 to 200. Between those ends the distance
// is simply the difference in y.
TripleRoute straight(UnitLayer type, float y) {
    TripleRoute route;
    route.type = type;
    route.main = {RoutePoint(0, y), RoutePoint(100, y), RoutePoint(200, y)};
    return route;
}

TEST(RouteDistance, SmallestDistanceToTheMainLane) {
    const TripleRoute route = straight(UnitLayer::earth, 50);
    float d = -1;
    // The point lies 30 from the lane at y = 50, so a limit of 31 accepts it and a limit of 30
    // does not.
    EXPECT_TRUE(checkPointOnRoute({150, 80}, route, 31, &d));
    EXPECT_FLOAT_EQ(d, 30);
    EXPECT_FALSE(checkPointOnRoute({150, 80}, route, 30, &d));  // strictly below
    // Beyond the lane's end the point projects onto no segment: very far.
    EXPECT_FALSE(checkPointOnRoute({250, 50}, route, 1000, &d));
    EXPECT_GE(d, kRouteFarDistance);
}

TEST(RouteDistance, ALaneWithoutSegmentsIsFar) {
    TripleRoute route;
    // A single point forms no segment, so even a query at that very point, with a huge limit,
    // finds no route.
    route.main = {RoutePoint(10, 10)};
    float d = 0;
    EXPECT_FALSE(checkPointOnRoute({10, 10}, route, 1e30f, &d));
    EXPECT_FLOAT_EQ(d, kRouteFarDistance);
}

TEST(RouteDistance, OverTheRoutesOfALayer) {
    const std::vector<TripleRoute> routes = {straight(UnitLayer::earth, 0), straight(UnitLayer::sky, 100),
                                             straight(UnitLayer::earth, 300)};
    float d = -1;
    // The first earth route close enough answers.
    EXPECT_TRUE(checkPointOnRoute(routes, {50, 280}, 30, UnitLayer::earth, &d));
    // The earth route at y = 0 is 280 away and is passed over, the one at y = 300 is 20 away.
    EXPECT_FLOAT_EQ(d, 20);
    // None close enough: the last earth route's distance is reported.
    EXPECT_FALSE(checkPointOnRoute(routes, {50, 110}, 5, UnitLayer::earth, &d));
    // 300 - 110 = 190, although the first earth route is nearer at 110. After a failure the
    // distance is thus not the smallest one.
    EXPECT_FLOAT_EQ(d, 190);
    // "any" examines every route.
    EXPECT_TRUE(checkPointOnRoute(routes, {50, 110}, 11, UnitLayer::any, &d));
    // The sky route at y = 100 is 10 away, just under the limit of 11.
    EXPECT_FLOAT_EQ(d, 10);
}

TEST(RouteDistance, NoRouteOfTheLayerStillWritesTheDistance) {
    const std::vector<TripleRoute> routes = {straight(UnitLayer::earth, 0)};
    float d = -1;
    EXPECT_FALSE(checkPointOnRoute(routes, {50, 0}, 70, UnitLayer::sea, &d));
    EXPECT_FLOAT_EQ(d, kRouteFarDistance);
    // Set back to -1 so that a value left by the call before cannot pass for a written one.
    d = -1;
    EXPECT_FALSE(checkPointOnRoute({}, {50, 0}, 70, UnitLayer::earth, &d));
    EXPECT_FLOAT_EQ(d, kRouteFarDistance);
}

}  // namespace
