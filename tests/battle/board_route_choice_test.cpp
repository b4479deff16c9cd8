// Which route and lane a new creep takes, including the refusals that keep a creep from
// standing still on an empty lane.
#include <gtest/gtest.h>

#include <vector>

#include "battle/RouteChoice.h"
#include "engine/Log.h"

namespace {

RouteLane lane(float y) { return {RoutePoint(0, y), RoutePoint(100, y)}; }

TripleRoute route(UnitLayer type, float y, bool sides = true) {
    TripleRoute r;
    r.type = type;
    r.main = lane(y);
    if (sides) {
        r.left = lane(y + 1);
        r.right = lane(y - 1);
    }
    return r;
}

// Positions: 0 earth (y 10), 1 sky (y 20, no side lanes), 2 earth (y 30), 3 any (y 40).
std::vector<TripleRoute> routes() {
    return {route(UnitLayer::earth, 10), route(UnitLayer::sky, 20, false), route(UnitLayer::earth, 30),
            route(UnitLayer::any, 40)};
}

struct ChoiceCase {
    const char* what;
    UnitLayer layer;
    int routeIndex;
    RouteSubType lane;
    bool found;
    size_t position;
    RouteSubType taken;
    float y;  // of the first point handed out
};

TEST(RouteChoiceTable, RoutesAndLanes) {
    const ChoiceCase cases[] = {
        {"index in range, layer fits", UnitLayer::earth, 2, RouteSubType::main, true, 2, RouteSubType::main, 30},
        {"left lane", UnitLayer::earth, 0, RouteSubType::left, true, 0, RouteSubType::left, 11},
        {"right lane", UnitLayer::earth, 2, RouteSubType::right, true, 2, RouteSubType::right, 29},
        // Position 1 is sky: the index then picks among the earth routes, 1 mod 2 = the second.
        {"layer mismatch picks by modulo", UnitLayer::earth, 1, RouteSubType::main, true, 2, RouteSubType::main, 30},
        {"index beyond the routes", UnitLayer::earth, 7, RouteSubType::main, true, 2, RouteSubType::main, 30},
        {"index beyond, even", UnitLayer::earth, 4, RouteSubType::main, true, 0, RouteSubType::main, 10},
        // -1 is never read as a position; its unsigned remainder over 2 candidates is 1.
        {"negative index", UnitLayer::earth, -1, RouteSubType::main, true, 2, RouteSubType::main, 30},
        {"negative index, one candidate", UnitLayer::sky, -5, RouteSubType::main, true, 1, RouteSubType::main, 20},
        // Missing side lanes fall back to the main lane.
        {"no left lane", UnitLayer::sky, 1, RouteSubType::left, true, 1, RouteSubType::main, 20},
        {"no right lane", UnitLayer::sky, 0, RouteSubType::right, true, 1, RouteSubType::main, 20},
        // "any" matches only routes of type any, and an earth creep never takes them.
        {"layer any", UnitLayer::any, 0, RouteSubType::main, true, 3, RouteSubType::main, 40},
        {"no sea route", UnitLayer::sea, 0, RouteSubType::main, false, 0, RouteSubType::main, 0},
    };
    const auto all = routes();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bw::Rand48 random(1);
        const RouteChoice choice = getRandomRoute(all, c.layer, c.routeIndex, c.lane, random);
        ASSERT_EQ(choice.found, c.found);
        if (!c.found) {
            EXPECT_TRUE(choice.points.empty());
            continue;
        }
        EXPECT_EQ(choice.routePosition, c.position);
        EXPECT_EQ(choice.lane, c.taken);
        ASSERT_FALSE(choice.points.empty());
        EXPECT_FLOAT_EQ(choice.points.front().position.y, c.y);
    }
}

TEST(RouteChoiceTable, NoCandidateIsRefusedWithALogLine) {
    bw::LogCapture log;
    const std::vector<TripleRoute> earthOnly = {route(UnitLayer::earth, 10)};
    EXPECT_FALSE(getRandomRoute(earthOnly, UnitLayer::sky, 0, RouteSubType::random).found);
    EXPECT_TRUE(log.contains("no route of layer [sky] for route index [0]"));
    log.clear();
    EXPECT_FALSE(getRandomRoute({}, UnitLayer::earth, -1, RouteSubType::main).found);
    EXPECT_TRUE(log.contains("no route of layer [earth] for route index [-1]"));
}

TEST(RouteChoiceTable, AnEmptyMainLaneIsRefusedEvenAfterTheFallback) {
    TripleRoute hollow;
    hollow.type = UnitLayer::earth;
    hollow.left = lane(5);  // only a left lane
    const std::vector<TripleRoute> level = {hollow};
    bw::LogCapture log;
    EXPECT_TRUE(getRandomRoute(level, UnitLayer::earth, 0, RouteSubType::left).found);
    EXPECT_FALSE(getRandomRoute(level, UnitLayer::earth, 0, RouteSubType::right).found);
    EXPECT_FALSE(getRandomRoute(level, UnitLayer::earth, 0, RouteSubType::main).found);
    EXPECT_EQ(log.count("empty main lane"), 2u);
}

TEST(RouteChoiceTable, ARandomLaneIsTheDrawModuloThree) {
    const auto all = routes();
    for (uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        bw::Rand48 expected(seed);
        const int32_t r = expected.next31();
        bw::Rand48 random(seed);
        const RouteChoice choice = getRandomRoute(all, UnitLayer::earth, 0, RouteSubType::random, random);
        ASSERT_TRUE(choice.found);
        EXPECT_EQ(static_cast<int>(choice.lane), r % 3) << "seed " << seed;
        // One draw per creep whatever the lane, so the stream stays aligned.
        bw::Rand48 fixed(seed);
        getRandomRoute(all, UnitLayer::earth, 0, RouteSubType::main, fixed);
        EXPECT_EQ(fixed.state(), random.state());
    }
}

TEST(RouteChoiceTable, TheLaneIsACopy) {
    auto all = routes();
    RouteChoice choice = getRandomRoute(all, UnitLayer::earth, 0, RouteSubType::main);
    choice.points.front().position = bw::Vec2(-1, -1);
    EXPECT_EQ(all[0].main.front().position, bw::Vec2(0, 10));
}

}  // namespace
