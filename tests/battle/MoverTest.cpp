// Route following: stepping, speed by direction, facing, triggers, dynamic points.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "battle/Mover.h"
#include "engine/Log.h"
#include "engine/Random.h"

namespace {

// Route jitter is at most 2 on each axis.
constexpr float kJitter = 2.0f * 1.4143f;

// Points are built from a position alone. Tests that need a trigger, a radius or a followed target
// set them afterwards by index, before the lane goes to setRoute.
RouteLane lane(std::initializer_list<bw::Vec2> points) {
    RouteLane out;
    for (const bw::Vec2& p : points) out.emplace_back(p);
    return out;
}

// A mover wired to counters, as a unit would wire it.
class MoverFixture : public ::testing::Test {
protected:
    // Seeding comes before any setRoute because the jitter is drawn from this shared generator. A
    // test may install its own callback later, which takes the place of the one set here, so the
    // matching counter then stops growing.
    void SetUp() override {
        bw::gameRandom().seed48(20240611);
        mover.setOnChangePosition([this](const bw::Vec2& p, const bw::Vec2&) { positions.push_back(p); });
        mover.setOnFinish([this] { ++finished; });
        mover.setTrigerNotifier([this](const std::string& text) { messages.push_back(text); });
    }
    Mover mover;
    std::vector<bw::Vec2> positions;
    std::vector<std::string> messages;
    int finished = 0;
};

struct WalkCase {
    const char* name;
    bw::Vec2 to;
    std::vector<bw::Vec2> expect;  // position after each 0.4 s frame at speed 100
    // Both this and finishedAfter are read with the index of expect, so the three lists of a row
    // need the same length.
    std::vector<size_t> pointsLeft;
    std::vector<int> finishedAfter;
};

class MoverWalkTest : public MoverFixture, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(MoverWalkTest, StepsAlongTheRoute) {
    const WalkCase& c = GetParam();
    mover.setVelocity(100);
    mover.setRoute(lane({{0, 0}, c.to}));
    // Setting a route already puts the mover on the first point, give or take the jitter, and the
    // point stays in the route until an update removes it.
    EXPECT_NEAR(mover.getPosition().x, 0, kJitter);
    EXPECT_NEAR(mover.getPosition().y, 0, kJitter);
    EXPECT_EQ(mover.getRoute().size(), 2u);
    for (size_t i = 0; i < c.expect.size(); ++i) {
        mover.update(0.4f);
        // Expected positions are counted from the points without jitter, while the walk starts
        // from a displaced place and may head slightly off axis, hence the doubled margin.
        EXPECT_NEAR(mover.getPosition().x, c.expect[i].x, 2 * kJitter) << "frame " << i + 1;
        EXPECT_NEAR(mover.getPosition().y, c.expect[i].y, 2 * kJitter) << "frame " << i + 1;
        EXPECT_EQ(mover.getRoute().size(), c.pointsLeft[i]) << "frame " << i + 1;
        EXPECT_EQ(finished, c.finishedAfter[i]) << "frame " << i + 1;
    }
    EXPECT_EQ(positions.back(), mover.getPosition());
}

// A frame covers 100 * 0.4 = 40 units sideways and 20 vertically. In the horizontal row the third
// frame goes from 80 to 120 without being cut off at 100, empties the route and finishes; the
// fourth must neither move nor finish again.
INSTANTIATE_TEST_SUITE_P(
    Mover, MoverWalkTest,
    ::testing::Values(
        // Horizontal movement at full speed, one step past the last point, finish once.
        WalkCase{"Horizontal", {100, 0}, {{40, 0}, {80, 0}, {120, 0}, {120, 0}}, {1, 1, 0, 0}, {0, 0, 1, 1}},
        // Vertical movement at half speed.
        WalkCase{"Vertical", {0, 100}, {{0, 20}, {0, 40}, {0, 60}}, {1, 1, 1}, {0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MoverFixture, SeededJitterIsReproducible) {
    mover.setVelocity(50);
    mover.setRoute(lane({{0, 0}, {100, 30}, {200, 0}}));
    for (int i = 0; i < 10; ++i) mover.update(1.0f / 30);
    const bw::Vec2 first = mover.getPosition();

    // The seed is the one from SetUp, and in both runs setRoute is the first call after seeding,
    // so the two movers draw the same jitter. The positions can therefore be compared exactly.
    bw::gameRandom().seed48(20240611);
    Mover again;
    again.setVelocity(50);
    again.setRoute(lane({{0, 0}, {100, 30}, {200, 0}}));
    for (int i = 0; i < 10; ++i) again.update(1.0f / 30);
    EXPECT_EQ(again.getPosition(), first);
}

// Each setRoute draws afresh, so 200 rounds sample the range. It is half open: 10 may become 8 but
// not 12, and 20 may become 18 but not 22.
TEST_F(MoverFixture, JitterStaysWithinTwoOnEachAxis) {
    for (int i = 0; i < 200; ++i) {
        mover.setRoute(lane({{10, 20}}));
        EXPECT_GE(mover.getPosition().x, 8.0f);
        EXPECT_LT(mover.getPosition().x, 12.0f);
        EXPECT_GE(mover.getPosition().y, 18.0f);
        EXPECT_LT(mover.getPosition().y, 22.0f);
    }
}

TEST_F(MoverFixture, EmptyRouteFinishesOnceAndNothingMoves) {
    mover.setVelocity(100);
    mover.setLocation({5, 5});
    // The setLocation above has already reported one position, which would make the check for no
    // movement fail.
    positions.clear();
    mover.setRoute({});
    // An empty route finishes inside setRoute, before any update, and the later updates must not
    // report it again.
    EXPECT_EQ(finished, 1);
    for (int i = 0; i < 5; ++i) mover.update(0.1f);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(positions.empty());
    EXPECT_EQ(mover.getPosition(), bw::Vec2(5, 5));
}

TEST_F(MoverFixture, StandingStillKeepsEveryPoint) {
    struct Case {
        float velocity, dt;
    };
    // The step is 0 in each of these cases, through speed, time or both. The fixture is shared
    // between them, so the finish counter is reset on each pass.
    for (const Case& c : {Case{0, 0.1f}, Case{100, 0}, Case{0, 0}}) {
        finished = 0;
        mover.setVelocity(c.velocity);
        // The unit stands exactly on the first point: distance 0 with step 0.
        mover.setRoute(lane({{0, 0}, {100, 0}}));
        // The start has to be read after setRoute, since the jitter moves it away from (0,0).
        const bw::Vec2 start = mover.getPosition();
        for (int i = 0; i < 5; ++i) mover.update(c.dt);
        EXPECT_EQ(mover.getRoute().size(), 2u) << c.velocity << " " << c.dt;
        EXPECT_EQ(mover.getPosition(), start);
        // Dividing a zero vector by its length would give NaN here, which is the danger of
        // standing on the point being steered at.
        EXPECT_FALSE(std::isnan(mover.getPosition().x));
        EXPECT_EQ(finished, 0);
    }
}

TEST_F(MoverFixture, SetLocationReportsEveryChangeAndAims) {
    mover.setAllowAngles({0, 90, 180, 270});
    mover.setAngleThresold(45);
    mover.setLocation({-10, 0});
    // From the origin to (-10,0) is a move to the left, which is 180. The later move from y 0 to y
    // -30 is downwards, which is 90 because angles grow clockwise while y points up.
    EXPECT_EQ(mover.getCurrentAngle(), 180u);
    mover.setLocation({-10, 0});  // no movement: facing stays, still reported
    EXPECT_EQ(mover.getCurrentAngle(), 180u);
    mover.setLocation({-10, -30});
    EXPECT_EQ(mover.getCurrentAngle(), 90u);
    EXPECT_EQ(positions.size(), 3u);
    // Moving by setLocation turns the facing but leaves the stored direction at zero.
    EXPECT_EQ(mover.getDirection(), bw::Vec2());
}

TEST(MoverAngle, DirectionByVectorIsClockwiseWithYUp) {
    EXPECT_FLOAT_EQ(Mover::getDirectionByVector({1, 0}), 0.0f);
    EXPECT_FLOAT_EQ(Mover::getDirectionByVector({0, -1}), 90.0f);
    // Both 180 and -180 mean straight left, and the sign of a zero y can decide which one comes
    // out, so the sign is dropped.
    EXPECT_FLOAT_EQ(std::fabs(Mover::getDirectionByVector({-1, 0})), 180.0f);
    EXPECT_FLOAT_EQ(Mover::getDirectionByVector({0, 1}), -90.0f);
}

struct FacingCase {
    const char* name;
    std::vector<unsigned> angles;
    unsigned thresold;
    float degrees;  // direction of movement, clockwise with y up
    unsigned expect;
};

class FacingTest : public ::testing::TestWithParam<FacingCase> {};

// No allowed angle in these tests has this value, so finding it afterwards means that no window
// chose a facing.
constexpr unsigned kUnchanged = 12345;

TEST_P(FacingTest, ChoosesTheFirstWindowContainingTheDirection) {
    const FacingCase& c = GetParam();
    Mover mover;
    mover.setAllowAngles(c.angles);
    mover.setAngleThresold(c.thresold);
    mover.setCurrentAngle(kUnchanged);
    const float radians = c.degrees * 3.1415927f / 180.0f;
    // The sine is negated to turn clockwise degrees into a vector with y up: 90 degrees becomes
    // (0,-1), which is down.
    mover.setDirection({std::cos(radians), -std::sin(radians)});
    EXPECT_EQ(mover.getCurrentAngle(), c.expect);
}

const std::vector<unsigned> kFour{0, 90, 180, 270};

// A window reaches thresold degrees to either side of its angle, and the first match in list order
// wins: with {90, 0} and 90, direction 30 lies in both windows and gives 90. The lower side wraps,
// so 350 matches angle 0 with thresold 30, but the upper side does not: 350 + 30 = 380 fails to
// catch 5.
INSTANTIATE_TEST_SUITE_P(
    Mover, FacingTest,
    ::testing::Values(FacingCase{"Right", kFour, 45, 0, 0}, FacingCase{"Down", kFour, 45, 90, 90},
                      FacingCase{"Left", kFour, 45, 180, 180}, FacingCase{"Up", kFour, 45, -90, 270},
                      FacingCase{"SlightlyDownOfRight", kFour, 45, 30, 0},
                      FacingCase{"WindowCrossingZero", {0}, 30, 350, 0},
                      FacingCase{"WindowCrossing360IsNotWrapped", {350}, 30, 5, kUnchanged},
                      FacingCase{"WindowBelow360", {350}, 30, 340, 350},
                      FacingCase{"ThresholdZeroNeverChooses", kFour, 0, 90, kUnchanged},
                      FacingCase{"FirstOfOverlappingWindows", {90, 0}, 90, 30, 90},
                      FacingCase{"NoAngles", {}, 45, 0, kUnchanged}),
    [](const auto& info) { return std::string(info.param.name); });

// The vector points at exactly 45 degrees, the shared edge of the windows around 0 and 90, and
// both leave their edges out. It is built without cosine and sine, whose rounding could push the
// direction to one side.
TEST(MoverAngle, ExactDiagonalVectorChoosesNothing) {
    Mover mover;
    mover.setAllowAngles(kFour);
    mover.setAngleThresold(45);
    mover.setCurrentAngle(kUnchanged);
    mover.setDirection(bw::Vec2(1, -1).normalized());
    EXPECT_EQ(mover.getCurrentAngle(), kUnchanged);
}

// A mover keeps the facing of its last direction while new ones stay inside the same
// window; every answer must still be the one a fresh mover (nothing remembered) gives,
// also right at the window edges and the wrap at 0, for directions of any length, and
// after its angles or threshold change.
TEST(MoverAngle, RememberedFacingAnswersAsAFreshMoverWould) {
    struct Config {
        std::vector<unsigned> angles;
        unsigned thresold;
    };
    // The windows meet edge to edge with 45, leave gaps such as 44 to 46 with 44, run past 360
    // with {350}, and overlap widely with {90, 0}. The eight directions with 23 overlap by one
    // degree, for example from 22 to 23.
    const std::vector<Config> configs{{kFour, 45}, {kFour, 44}, {{350}, 30}, {{90, 0}, 90}, {{0, 45, 90, 135, 180, 225, 270, 315}, 23}};
    auto fresh = [](const Config& c, unsigned current) {
        Mover m;
        m.setAllowAngles(c.angles);
        m.setAngleThresold(c.thresold);
        m.setCurrentAngle(current);
        return m;
    };
    for (const Config& c : configs) {
        Mover kept = fresh(c, kUnchanged);
        // Slow turns through every edge (steps of a hundredth of a degree and less near
        // whole degrees), by setDirection and by setLocation with steps of any length.
        for (int i = 0; i <= 72000; ++i) {
            // The loop makes two full turns, 72000 * 0.01 = 720 degrees, and each seventh step is
            // nudged by 0.0001 so that it falls just beside an edge as well as on it.
            const double degrees = i * 0.01 + ((i % 7 == 0) ? 1e-4 : 0.0);
            const float radians = static_cast<float>(degrees * 3.14159265358979 / 180.0);
            const bw::Vec2 unit(std::cos(radians), -std::sin(radians));
            const float length = i % 3 == 0 ? 1e-12f : i % 3 == 1 ? 0.37f : 2.5f;
            // The reference must take over the facing before kept is turned. When no window
            // matches, both then retain the same earlier value and stay comparable.
            Mover reference = fresh(c, kept.getCurrentAngle());
            if (i % 2 == 0) {
                kept.setDirection(unit);
                reference.setDirection(unit);
            } else {
                const bw::Vec2 moved = unit * length;
                const bw::Vec2 from = kept.getPosition();
                kept.setLocation(from + moved);
                // The direction is worked out from the positions actually reached, since float
                // addition rounds the step. A length of 1e-12 vanishes when added to a position of
                // ordinary size; no movement means no turn, so the reference is then left alone.
                const bw::Vec2 d = (kept.getPosition() - from).normalized();
                if (d != bw::Vec2()) reference.setDirection(d);
            }
            ASSERT_EQ(kept.getCurrentAngle(), reference.getCurrentAngle()) << "step " << i << " at " << degrees;
        }
    }
    // A direction well inside a window, then the windows change under it.
    Mover kept = fresh(configs[0], kUnchanged);
    // With y up this points about 5.7 degrees above right, or roughly 354.3 clockwise. That is
    // within 45 of 0, but outside the window from 45 to 135 and outside a window of 1 degree
    // around 0.
    kept.setDirection({1, 0.1f});
    EXPECT_EQ(kept.getCurrentAngle(), 0u);
    kept.setAllowAngles({90});
    kept.setDirection({1, 0.1f});
    EXPECT_EQ(kept.getCurrentAngle(), 0u);  // outside the only window: kept
    kept.setAllowAngles({0, 90});
    kept.setAngleThresold(1);
    kept.setCurrentAngle(kUnchanged);
    kept.setDirection({1, 0.1f});
    EXPECT_EQ(kept.getCurrentAngle(), kUnchanged);
}

TEST(MoverAngle, RandomAngleIsOneOfTheAllowed) {
    bw::gameRandom().seed48(7);
    Mover mover;
    // With no allowed angles the answer is 0 rather than a failure.
    EXPECT_EQ(mover.getRandomAngle(), 0.0f);
    mover.setAllowAngles({45, 135, 225});
    std::vector<int> seen(3, 0);
    for (int i = 0; i < 300; ++i) {
        float a = mover.getRandomAngle();
        ASSERT_TRUE(a == 45 || a == 135 || a == 225) << a;
        // Integer division gives each angle its own slot: 45 / 90 = 0, 135 / 90 = 1 and 225 / 90 =
        // 2. An even spread puts about 100 of the 300 draws in each, well above the limit of 50.
        seen[static_cast<int>(a) / 90]++;
    }
    for (int n : seen) EXPECT_GT(n, 50);
}

struct TriggerCase {
    const char* name;
    int count;
    float radius;
    bw::Vec2 at;  // where the trigger point lies on the way from (0,0) to (400,0)
    int frames;   // 0.4 s frames at speed 100
    size_t expectFired;
};

class TriggerTest : public MoverFixture, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(TriggerTest, FiresWithinItsRadiusAsOftenAsCounted) {
    const TriggerCase& c = GetParam();
    RouteLane route = lane({{0, 0}, c.at, {400, 0}});
    // This is the number of firings still allowed; 0 switches the trigger off and -1 sets no
    // limit.
    route[1].trigger = c.count;
    route[1].radius = c.radius;
    route[1].message = "event:on_bridge_crossing_reached";
    mover.setVelocity(100);
    mover.setRoute(route);
    for (int i = 0; i < c.frames; ++i) mover.update(0.4f);
    EXPECT_EQ(messages.size(), c.expectFired);
    for (const std::string& m : messages) EXPECT_EQ(m, "event:on_bridge_crossing_reached");
}

// Distance is judged where a frame begins. With radius 70 the frames at 60 and 20 qualify, so
// counts 1, 2 and -1 give 1, 2 and 2 firings. The distances keep clear of the radii by more than
// the jitter can shift them.
INSTANTIATE_TEST_SUITE_P(
    Mover, TriggerTest,
    ::testing::Values(
        // Reached and removed in the first frame, still fired once.
        TriggerCase{"FiresEvenWhenRemovedInTheSameFrame", 1, 50, {30, 0}, 6, 1},
        // Frames begin 220, 180, 140, 100, 60 and 20 away: within 70 on the last two.
        TriggerCase{"FiresOnceOnComingWithinRadius", 1, 70, {220, 0}, 8, 1},
        TriggerCase{"CountTwoFiresTwice", 2, 70, {220, 0}, 8, 2},
        TriggerCase{"CountZeroNeverFires", 0, 70, {220, 0}, 8, 0},
        TriggerCase{"NegativeCountFiresEveryFrameInside", -1, 70, {220, 0}, 8, 2},
        // Stepped over without ever beginning a frame within 10 of it.
        TriggerCase{"NeverWithinTheRadius", 1, 10, {220, 0}, 8, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MoverFixture, TriggerThatReplacesTheRouteStopsTheOldWalk) {
    RouteLane route = lane({{0, 0}, {20, 0}, {400, 0}});
    route[1].trigger = 1;
    route[1].radius = 50;
    route[1].message = "turn";
    mover.setVelocity(100);
    // The callback replaces the route while update is still walking the old one, which is the case
    // under test.
    mover.setTrigerNotifier([this](const std::string& text) {
        messages.push_back(text);
        mover.setRoute(lane({{0, 500}, {0, 600}}));
    });
    mover.setRoute(route);
    mover.update(0.4f);
    ASSERT_EQ(messages, std::vector<std::string>{"turn"});
    // Two points left and a position within the plain jitter of (0,500) show that the rest of this
    // frame neither consumed a point of the new route nor took a step along it.
    EXPECT_EQ(mover.getRoute().size(), 2u);
    EXPECT_NEAR(mover.getPosition().y, 500, kJitter);
    EXPECT_EQ(finished, 0);
    mover.update(0.4f);
    EXPECT_GT(mover.getPosition().y, 500 - kJitter);
}

TEST_F(MoverFixture, FinishCallbackMayStartANewRoute) {
    mover.setVelocity(100);
    int restarts = 0;
    mover.setOnFinish([&] {
        ++restarts;
        // Restarting just once lets the test end: the short route finishes and starts the second
        // one, whose own finish raises the count to 2 and leaves the route empty.
        if (restarts == 1) mover.setRoute(lane({{0, 0}, {100, 0}}));
    });
    mover.setRoute(lane({{0, 0}, {10, 0}}));
    for (int i = 0; i < 10; ++i) mover.update(0.4f);
    EXPECT_EQ(restarts, 2);
    EXPECT_TRUE(mover.getRoute().empty());
}

TEST_F(MoverFixture, DynamicPointFollowsItsTarget) {
    bw::Vec2 followed{0, 300};
    // The point's own position lies to the right and the followed one on the vertical axis, so the
    // axis of the first step tells which of them was steered at: x near 40 or y near 20.
    RouteLane route = lane({{0, 0}, {300, 0}});
    route[1].setDynamicPoint(&followed);
    ASSERT_TRUE(route[1].isDynamic());
    int refreshed = 0;
    mover.setDynamicRefresher([&](RoutePoint& point) {
        ++refreshed;
        point.setDynamicPoint(&followed);
    });
    mover.setVelocity(100);
    mover.setRoute(route);
    mover.update(0.4f);
    // Steering at (0,300), straight down: half speed.
    EXPECT_NEAR(mover.getPosition().x, 0, 2 * kJitter);
    EXPECT_NEAR(mover.getPosition().y, 20, 2 * kJitter);
    EXPECT_GT(refreshed, 0);
}

TEST_F(MoverFixture, DynamicPointWhoseTargetIsGoneBecomesOrdinary) {
    bw::Vec2 followed{0, 300};
    RouteLane route = lane({{0, 0}, {300, 0}});
    route[1].setDynamicPoint(&followed);
    // The board has no route unit any more: the point keeps its own position for good.
    mover.setDynamicRefresher([](RoutePoint& point) {
        // Flag and pointer are cleared together. The mover then heads for the point's own position
        // (300,0) at full speed, which gives x near 40 after one frame.
        point.setDynamic(false);
        point.dynamicPoint = nullptr;
    });
    mover.setVelocity(100);
    mover.setRoute(route);
    mover.update(0.4f);
    EXPECT_NEAR(mover.getPosition().x, 40, 2 * kJitter);
    // The first frame has already removed the starting point, so the front is the point that used
    // to follow the target.
    EXPECT_FALSE(mover.getRoute().front().isDynamic());
}

// A point answers with its own position until it is given one to follow. A copy goes on following,
// and passing a null pointer makes it ordinary again.
TEST(RoutePointTest, CopyKeepsTheFollowedPoint) {
    bw::Vec2 followed{7, 8};
    RoutePoint p(1, 2);
    EXPECT_EQ(p.getDynamic(), bw::Vec2(1, 2));
    p.setDynamicPoint(&followed);
    RoutePoint copy = p;
    EXPECT_TRUE(copy.isDynamic());
    EXPECT_EQ(copy.getDynamic(), bw::Vec2(7, 8));
    copy.setDynamicPoint(nullptr);
    EXPECT_FALSE(copy.isDynamic());
}

struct LoadCase {
    const char* name;
    const char* xml;
    std::vector<unsigned> angles;
    unsigned thresold;
    const char* log;
};

class MoverLoadTest : public ::testing::TestWithParam<LoadCase> {};

TEST_P(MoverLoadTest, ReadsAnglesAndThresold) {
    const LoadCase& c = GetParam();
    pugi::xml_document doc;
    // A document that fails to parse ends the test here, so a typing error in a row is not
    // mistaken for a loader that reads nothing.
    ASSERT_TRUE(doc.load_string(c.xml));
    Mover mover;
    bw::LogCapture log;
    mover.load(doc.document_element());
    EXPECT_EQ(mover.getAllowAngles(), c.angles);
    EXPECT_EQ(mover.getAngleThresold(), c.thresold);
    if (*c.log)
        EXPECT_TRUE(log.contains(c.log));
    else
        EXPECT_TRUE(log.lines().empty());
}

// The thresold is cut to a whole number, 45.9 to 45, and a negative or unreadable one becomes 0
// with a log line. A negative angle is wrapped instead, -90 + 360 = 270, without logging, and an
// unreadable entry is dropped while its neighbours keep their order.
INSTANTIATE_TEST_SUITE_P(
    Mover, MoverLoadTest,
    ::testing::Values(
        LoadCase{"Plain",
                 R"(<mover><params><allowangles value="0,90,180,270"/><thresold value="45.9"/></params></mover>)",
                 {0, 90, 180, 270}, 45, ""},
        LoadCase{"NegativeAngleWrapped", R"(<mover><params><allowangles value="-90,45"/></params></mover>)",
                 {270, 45}, 0, ""},
        LoadCase{"MalformedAngleSkipped", R"(<mover><params><allowangles value="0,east,180"/></params></mover>)",
                 {0, 180}, 0, "[east]"},
        LoadCase{"NegativeThresold", R"(<mover><params><thresold value="-5"/></params></mover>)", {}, 0, "[-5]"},
        LoadCase{"MalformedThresold", R"(<mover><params><thresold value="wide"/></params></mover>)", {}, 0,
                 "[wide]"},
        LoadCase{"NoParams", R"(<mover/>)", {}, 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RouteTypesTest, TextForms) {
    bw::LogCapture log;
    EXPECT_EQ(strToUnitLayer("sky"), UnitLayer::sky);
    EXPECT_EQ(strToUnitLayer("sea"), UnitLayer::sea);
    EXPECT_EQ(strToUnitLayer("any"), UnitLayer::any);
    // Empty text selects the default silently, whereas an unknown word selects the same default
    // and is logged in brackets. The sub types below follow the same rule, with "-1" as a further
    // accepted spelling of random.
    EXPECT_EQ(strToUnitLayer(""), UnitLayer::earth);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(strToUnitLayer("air"), UnitLayer::earth);
    EXPECT_TRUE(log.contains("[air]"));

    // The line about "air" has to go, or the later check for an empty log would fail.
    log.clear();
    EXPECT_EQ(strToRouteSubType("main"), RouteSubType::main);
    EXPECT_EQ(strToRouteSubType("left"), RouteSubType::left);
    EXPECT_EQ(strToRouteSubType("right"), RouteSubType::right);
    EXPECT_EQ(strToRouteSubType("random"), RouteSubType::random);
    EXPECT_EQ(strToRouteSubType("-1"), RouteSubType::random);
    EXPECT_EQ(strToRouteSubType(""), RouteSubType::random);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(strToRouteSubType("middle"), RouteSubType::random);
    EXPECT_TRUE(log.contains("[middle]"));
    EXPECT_STREQ(routeSubTypeToStr(RouteSubType::left), "left");
    EXPECT_STREQ(unitLayerToStr(UnitLayer::sky), "sky");
}

}  // namespace
