/*
 * Converts between vectors and angles, measures distances to lines and segments, and makes random
 * draws and circular layouts. The random helpers all go through random(), so each call advances
 * the shared gameplay generator by one draw, and adding or reordering calls changes the later
 * results.
 */
#include "core/GeometryUtils.h"

#include <cmath>

#include "engine/Random.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr float kOutsideSegment = 1.0e37f;
}  // namespace

float getAngle(const bw::Vec2& a, const bw::Vec2& b) {
    double cross = static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    double dot = static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y;
    // The negative factor makes clockwise positive: from (1,0) to (0,1), cross is 1 and dot is 0,
    // giving -90.
    return static_cast<float>(std::atan2(cross, dot) * (-180.0 / kPi));
}

float getDirectionByVector(const bw::Vec2& v) { return getAngle(bw::Vec2(1, 0), v); }

bw::Vec2 getVectorByDirection(float degrees) {
    double r = degrees * kPi / 180.0;
    // Sine is negated to match getAngle, so -90 gives (0,1) again.
    return {static_cast<float>(std::cos(r)), static_cast<float>(-std::sin(r))};
}

float getDistance(const bw::Vec2& p, const bw::Vec2& a, const bw::Vec2& b) {
    float length = (b - a).length();
    if (length == 0) return p.distance(a);  // no line to measure against
    // The cross product is the parallelogram's area; divided by the base length it leaves the
    // height.
    return std::fabs((p.x - a.x) * (b.y - a.y) - (p.y - a.y) * (b.x - a.x)) / length;
}

float distanse_pointToLineSegment(const bw::Vec2& a, const bw::Vec2& b, const bw::Vec2& p) {
    bw::Vec2 d = b - a;
    float squared = d.lengthSquared();
    if (squared == 0) return p.distance(a);
    // t is the projection's place along the segment: for (0,0)-(10,0), point (5,3) gives 0.5 and
    // distance 3, while (12,3) gives 1.2 and the outside value.
    float t = d.dot(p - a) / squared;
    if (t < 0 || t > 1) return kOutsideSegment;
    return (a + d * t).distance(p);
}

float random(float a, float b) {
    double r = bw::gameRandom().next31() * (1.0 / 2147483648.0);
    float value = static_cast<float>(a + r * (static_cast<double>(b) - a));
    // Rounding to float may land on `b` itself for draws just below 1.
    if (a < b && value >= b) value = std::nextafter(b, a);
    // With reversed bounds the excluded end is still `b`, now the lower one.
    if (a > b && value <= b) value = std::nextafter(b, a);
    return value;
}

// Draws stay below 1, so p = 1 always succeeds.
bool isRandomBool(float p) { return random(0, 1) < p; }

bw::Vec2 getRandPointInPlace(const bw::Vec2& center, float radius) {
    double angle = random(0, 1) * 2 * kPi;
    return center + bw::Vec2(static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))) * radius;
}

void computePointsByRadius(std::vector<bw::Vec2>& points, float radius, unsigned count, float startDegrees) {
    points.resize(count);
    double start = startDegrees * kPi / 180.0;
    for (unsigned i = 0; i < count; ++i) {
        // A count of 0 never reaches this division and just empties the vector.
        double theta = start + 2 * kPi * i / count;
        points[i] = bw::Vec2(static_cast<float>(radius * std::cos(theta)), static_cast<float>(radius * std::sin(theta)));
    }
}
