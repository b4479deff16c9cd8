// The hero's walk planned along the creep routes: one route forwards and backwards, a
// change of route, a goal off every route, and the trim that keeps it from turning back.
#include <gtest/gtest.h>

#include <vector>

#include "battle/HeroPath.h"

namespace {

using Path = HeroPath::Path;

TripleRoute routeOf(const std::vector<bw::Vec2>& points) {
    TripleRoute route;
    for (const bw::Vec2& p : points) route.main.emplace_back(p);
    return route;
}

// An L: along y = 100 from x 0 to 400, then up to y = 400.
const TripleRoute kEll = routeOf({{0, 100}, {100, 100}, {200, 100}, {300, 100}, {400, 100}, {400, 250}, {400, 400}});
// A road crossing the L's corner towards the right: from (400, 100) to (800, 100).
const TripleRoute kEast = routeOf({{400, 100}, {550, 100}, {700, 100}, {800, 100}});

struct RouteCase {
    const char* name;
    bw::Vec2 from;
    bw::Vec2 to;
    Path expected;
};

class CheckRoute : public ::testing::TestWithParam<RouteCase> {};

TEST_P(CheckRoute, FollowsTheMainLaneFromTheNearestPointTowardsTheGoal) {
    const RouteCase& c = GetParam();
    EXPECT_EQ(HeroPath::checkRoute(kEll, c.from, c.to), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    HeroPath, CheckRoute,
    ::testing::Values(
        // From point 1 to point 5: 1, 2, 3, 4 (the goal's own nearest point is left out).
        RouteCase{"forwards", {105, 110}, {398, 255}, {{100, 100}, {200, 100}, {300, 100}, {400, 100}}},
        // Backwards from point 5 to point 1: 5, 4, 3, 2.
        RouteCase{"backwards", {398, 255}, {105, 110}, {{400, 250}, {400, 100}, {300, 100}, {200, 100}}},
        RouteCase{"same point", {190, 95}, {210, 104}, {{200, 100}}},
        // A goal 60 below the road is not on it.
        RouteCase{"goal too far", {105, 110}, {200, 160}, {}},
        RouteCase{"start too far", {200, 160}, {105, 110}, {}}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        return name;
    });

TEST(HeroPath, OneRouteTakesTheFirstRouteThatCarriesBothEnds) {
    const std::vector<TripleRoute> routes = {kEast, kEll};
    // Both ends lie on the L only.
    EXPECT_EQ(HeroPath::findOneRoute(routes, {100, 105}, {300, 95}), (Path{{100, 100}, {200, 100}}));
    EXPECT_TRUE(HeroPath::findOneRoute(routes, {100, 105}, {700, 95}).empty());
}

TEST(HeroPath, TwoRoutesChangeRoadWhereTheyMeet) {
    const std::vector<TripleRoute> routes = {kEll, kEast};
    const bw::Vec2 from(100, 105);
    const bw::Vec2 to(700, 95);
    ASSERT_TRUE(HeroPath::findOneRoute(routes, from, to).empty());
    const Path path = HeroPath::findTwoRoute(routes, from, to);
    ASSERT_FALSE(path.empty());
    // Along the L to the corner, then along the east road; never up the L's arm.
    EXPECT_EQ(path.front(), bw::Vec2(100, 100));
    for (const bw::Vec2& p : path) EXPECT_LE(p.y, 100.0f);
    EXPECT_NE(std::find(path.begin(), path.end(), bw::Vec2(550, 100)), path.end());
    // The shortest of the candidates: no step is longer than the road's own spacing.
    for (size_t k = 1; k < path.size(); ++k) EXPECT_LE(path[k].distance(path[k - 1]), 150.0f);
}

TEST(HeroPath, AGoalFarFromEveryRouteHasNoPath) {
    const std::vector<TripleRoute> routes = {kEll, kEast};
    EXPECT_TRUE(HeroPath::plan(routes, {100, 105}, {600, 400}).empty());
    EXPECT_TRUE(HeroPath::plan({}, {100, 105}, {300, 100}).empty());
}

TEST(HeroPath, TheFinishedPathStartsAtTheHeroEndsAtTheGoalAndNeverTurnsBack) {
    // The hero stands between points 1 and 2, just past 1: walking to point 1 first would
    // be a turn back, so it is dropped.
    Path path = {{100, 100}, {200, 100}, {300, 100}};
    HeroPath::finalizateRoute(path, {130, 100}, {350, 100});
    EXPECT_EQ(path, (Path{{130, 100}, {200, 100}, {300, 100}, {350, 100}}));

    // A path whose first point lies ahead stays whole.
    Path ahead = {{200, 100}, {300, 100}};
    HeroPath::finalizateRoute(ahead, {130, 100}, {350, 100});
    EXPECT_EQ(ahead, (Path{{130, 100}, {200, 100}, {300, 100}, {350, 100}}));
}

TEST(HeroPath, PlanningToWhereTheHeroStandsGivesAShortStep) {
    const std::vector<TripleRoute> routes = {kEll};
    const Path path = HeroPath::plan(routes, {200, 104}, {200, 104});
    ASSERT_GE(path.size(), 2u);
    EXPECT_EQ(path.front(), bw::Vec2(200, 104));
    EXPECT_EQ(path.back(), bw::Vec2(200, 104));
}

}  // namespace
