#pragma once
// Angles, distances and random placement. Angles are in degrees, clockwise positive
// with y up; random draws come from the gameplay generator.
#include <vector>

#include "engine/Geometry.h"

// Signed angle from vector `a` to vector `b`.
float getAngle(const bw::Vec2& a, const bw::Vec2& b);
// The angle of `v` measured from the x axis.
float getDirectionByVector(const bw::Vec2& v);
// Unit vector pointing at `degrees`.
bw::Vec2 getVectorByDirection(float degrees);
// Distance from `p` to the infinite line through `a` and `b` (to `a` when they coincide).
float getDistance(const bw::Vec2& p, const bw::Vec2& a, const bw::Vec2& b);
// Distance from `p` to its projection on segment a-b; 1.0e37 when the projection falls
// outside the segment (the distance to `a` when the segment has no length).
float distanse_pointToLineSegment(const bw::Vec2& a, const bw::Vec2& b, const bw::Vec2& p);

// Uniform in [a, b) (just `a` when a == b).
float random(float a, float b);
// True with probability p.
bool isRandomBool(float p);
// A point at distance `radius` from `center` in a uniformly random direction.
bw::Vec2 getRandPointInPlace(const bw::Vec2& center, float radius);
// `count` offsets spread evenly on a circle, the first at `startDegrees`
// (counter-clockwise from the x axis).
void computePointsByRadius(std::vector<bw::Vec2>& points, float radius, unsigned count, float startDegrees);

// createRouteAction(points, speed) belongs here too; it comes with the actions layer.
