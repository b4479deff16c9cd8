#pragma once
// Range and route-distance tests shared by targeting, item drops and hero placement.
#include <cmath>
#include <vector>

#include "battle/RouteTypes.h"
#include "engine/Geometry.h"

// Ranges are ellipses flattened by the map's perspective: with dx = |a.x - b.x| and
// dy = 1.5 * |a.y - b.y|, `b` is within `radius` of `a` when dx² + dy² <= radius²
// (the border counts as inside).
// Inline: targeting asks it of every candidate.
inline bool checkRadiusByEllipse(const bw::Vec2& a, const bw::Vec2& b, float radius) {
    const float dx = std::fabs(a.x - b.x);
    const float dy = std::fabs(a.y - b.y) * 1.5f;
    return dx * dx + dy * dy <= radius * radius;
}

// The distance reported when a lane has no segment the point projects onto.
inline constexpr float kRouteFarDistance = 2.0e36f;

// The smallest distance from `point` to the segments of the route's main lane (segments
// the point does not project onto count as very far), starting from kRouteFarDistance.
// Writes it to `outDistance` when given; true when it is below `maxDistance`.
bool checkPointOnRoute(const bw::Vec2& point, const TripleRoute& route, float maxDistance,
                       float* outDistance = nullptr);

// The same over `routes`, in order, taking only those of type `layer` (every route when
// `layer` is any): true at the first route that passes closer than `maxDistance`, with
// that route's distance in `outDistance`. When none does, `outDistance` holds the last
// examined route's distance, or kRouteFarDistance when no route was examined at all.
bool checkPointOnRoute(const std::vector<TripleRoute>& routes, const bw::Vec2& point, float maxDistance,
                       UnitLayer layer, float* outDistance = nullptr);
