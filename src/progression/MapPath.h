#pragma once
// The dotted path between two map flags: a cubic Bézier segment sampled finely where it
// bends and cut into dots 15 units apart.
#include <vector>

#include "engine/Geometry.h"

// The standard cubic Bézier point at t in [0, 1].
bw::Vec2 compute_bezier(const bw::Vec2& p0, const bw::Vec2& p1, const bw::Vec2& p2, const bw::Vec2& p3, float t);
// The dots along the curve from p0 (not a dot itself) to p3, 15 units apart.
std::vector<bw::Vec2> buildPoints(const bw::Vec2& p0, const bw::Vec2& p1, const bw::Vec2& p2, const bw::Vec2& p3);
