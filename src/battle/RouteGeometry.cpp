#include "battle/RouteGeometry.h"

#include <algorithm>
#include <cmath>

#include "core/GeometryUtils.h"

bool checkPointOnRoute(const bw::Vec2& point, const TripleRoute& route, float maxDistance, float* outDistance) {
    float best = kRouteFarDistance;
    const RouteLane& lane = route.main;
    for (size_t i = 1; i < lane.size(); ++i)
        best = std::min(best, distanse_pointToLineSegment(lane[i - 1].position, lane[i].position, point));
    if (outDistance) *outDistance = best;
    return best < maxDistance;
}

bool checkPointOnRoute(const std::vector<TripleRoute>& routes, const bw::Vec2& point, float maxDistance,
                       UnitLayer layer, float* outDistance) {
    // Written up front so a caller comparing distances never reads an unset value when
    // the level has no route of this layer.
    if (outDistance) *outDistance = kRouteFarDistance;
    for (const TripleRoute& route : routes) {
        if (layer != UnitLayer::any && route.type != layer) continue;
        if (checkPointOnRoute(point, route, maxDistance, outDistance)) return true;
    }
    return false;
}
