/*
 * Turns a cubic curve between two map flags into evenly spaced dot positions. buildPoints samples
 * the curve with compute_bezier, adds samples where it bends, then walks the straight segments
 * between them and drops a dot every 15 units. Nothing is kept between calls.
 */
#include "progression/MapPath.h"

#include <cmath>
#include <list>

namespace {

constexpr float kDotSpacing = 15;
constexpr float kMinStep = 5;
constexpr float kSlopeTolerance = 0.2f;
// A bound on the refinement, so that a degenerate curve cannot loop for long.
constexpr int kMaxPoints = 4096;

float slope(const bw::Vec2& v) { return v.y == 0 ? 0.0f : v.x / v.y; }

}  // namespace

bw::Vec2 compute_bezier(const bw::Vec2& p0, const bw::Vec2& p1, const bw::Vec2& p2, const bw::Vec2& p3, float t) {
    const float u = 1 - t;
    const float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return {a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y};
}

std::vector<bw::Vec2> buildPoints(const bw::Vec2& p0, const bw::Vec2& p1, const bw::Vec2& p2, const bw::Vec2& p3) {
    struct Sample {
        bw::Vec2 point;
        float t;
    };
    std::list<Sample> samples;
    for (float t : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) samples.push_back({compute_bezier(p0, p1, p2, p3, t), t});

    // Where neighbours bend against each other, a middle point goes in between.
    int count = 5;
    // After an insertion a stays put, so the new, shorter first half is tested again before the
    // walk moves on. Splitting a pair stops once the first half is under kMinStep or the slopes
    // agree within 0.2.
    for (auto a = samples.begin(); std::next(a) != samples.end() && count < kMaxPoints;) {
        auto b = std::next(a);
        const float tm = (a->t + b->t) * 0.5f;
        const bw::Vec2 m = compute_bezier(p0, p1, p2, p3, tm);
        const bw::Vec2 d1 = m - a->point, d2 = b->point - m;
        if (d1.length() >= kMinStep && std::fabs(slope(d1) - slope(d2)) > kSlopeTolerance) {
            samples.insert(b, {m, tm});
            ++count;
        } else {
            ++a;
        }
    }

    std::vector<bw::Vec2> dots;
    bw::Vec2 cursor = p0;
    // Length walked since the last dot, kept across samples so that the spacing doesn't restart at
    // each one. With 10 carried and the next sample 12 away, a dot falls after 5 and 7 is carried
    // on.
    float carried = 0;
    for (auto it = std::next(samples.begin()); it != samples.end(); ++it) {
        const bw::Vec2 q = it->point;
        while (cursor.distance(q) > kDotSpacing - carried) {
            const float step = kDotSpacing - carried;
            const bw::Vec2 dir = (q - cursor) * (1.0f / cursor.distance(q));
            cursor = cursor + dir * step;
            dots.push_back(cursor);
            carried = 0;
        }
        carried += cursor.distance(q);
        cursor = q;
    }
    return dots;
}
