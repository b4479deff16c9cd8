/*
 * Turns creep routes into a walk, held as a list of points in which empty means that no way was
 * found. checkRoute cuts the stretch between two points out of one route's main lane; findOneRoute
 * tries it on the routes in turn, and findTwoRoute joins two such stretches at a lane point.
 * finalizateRoute then adds the exact ends and never leaves a path empty, so a search result must
 * be tested before that call, as plan does.
 */
#include "battle/HeroPath.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "battle/RouteGeometry.h"
#include "core/GeometryUtils.h"

namespace {

// The index of the lane point nearest to `point`, or -1 when none is nearer than the limit.
int nearestIndex(const RouteLane& lane, const bw::Vec2& point) {
    int best = -1;
    float bestDistance = HeroPath::kNearestLimit;
    for (size_t i = 0; i < lane.size(); ++i) {
        const float d = lane[i].position.distance(point);
        // Strict comparison: of two equally near points the one with the lower index stays.
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

bool standsOn(const TripleRoute& route, const bw::Vec2& point) {
    return checkPointOnRoute(point, route, HeroPath::kOnRoute);
}

}  // namespace

HeroPath::Path HeroPath::checkRoute(const TripleRoute& route, const bw::Vec2& from, const bw::Vec2& to) {
    Path path;
    if (!standsOn(route, from) || !standsOn(route, to)) return path;
    const int i = nearestIndex(route.main, from);
    const int j = nearestIndex(route.main, to);
    if (i < 0 || j < 0) return path;
    if (i == j) {
        path.push_back(route.main[static_cast<size_t>(i)].position);
        return path;
    }
    // The last point is left out because the end is added later: i = 2 and j = 5 give points 2, 3,
    // 4, while i = 5 and j = 2 give 5, 4, 3.
    const int step = i < j ? 1 : -1;
    for (int k = i; k != j; k += step) path.push_back(route.main[static_cast<size_t>(k)].position);
    return path;
}

HeroPath::Path HeroPath::findOneRoute(const std::vector<TripleRoute>& routes, const bw::Vec2& from,
                                      const bw::Vec2& to) {
    for (const TripleRoute& route : routes) {
        Path path = checkRoute(route, from, to);
        if (!path.empty()) return path;
    }
    return {};
}

HeroPath::Path HeroPath::findTwoRoute(const std::vector<TripleRoute>& routes, const bw::Vec2& from,
                                      const bw::Vec2& to) {
    // The routes the walker stands on, then those the goal lies on (a route may be both).
    std::vector<const TripleRoute*> candidates;
    for (const TripleRoute& route : routes)
        if (standsOn(route, from)) candidates.push_back(&route);
    for (const TripleRoute& route : routes)
        if (standsOn(route, to)) candidates.push_back(&route);

    std::vector<Path> paths;
    for (const TripleRoute* first : candidates) {
        for (const RoutePoint& point : first->main) {
            Path partial = checkRoute(*first, from, point.position);
            if (partial.empty()) continue;
            // checkRoute stops short of the crossing, so it is added here. When it was also the
            // start it now appears twice, which adds a step of length 0 and no cost.
            partial.push_back(point.position);
            // Every route that carries the walk on from the crossing gives one full path.
            for (const TripleRoute* second : candidates) {
                Path extension = checkRoute(*second, point.position, to);
                if (extension.empty()) continue;
                Path full = partial;
                full.insert(full.end(), extension.begin(), extension.end());
                paths.push_back(std::move(full));
            }
        }
    }
    if (paths.empty()) return {};
    // Stable, so that of equally short paths the one found first wins.
    std::vector<std::pair<float, size_t>> order;
    order.reserve(paths.size());
    for (size_t k = 0; k < paths.size(); ++k) order.emplace_back(cost(paths[k]), k);
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return std::move(paths[order.front().second]);
}

void HeroPath::finalizateRoute(Path& path, const bw::Vec2& from, const bw::Vec2& to) {
    // The goal goes in first so that the last route point is tested against it too; the loop stops
    // at one point, so the goal itself stays. From (0,0) with points (-10,0) and (50,0), approach
    // (-10,0) and onward (60,0) are opposed, so (-10,0) is dropped.
    path.push_back(to);
    while (path.size() >= 2) {
        const bw::Vec2 approach = path[0] - from;
        const bw::Vec2 onward = path[1] - path[0];
        if (std::fabs(getAngle(approach, onward)) <= 90.0f) break;
        path.erase(path.begin());
    }
    path.insert(path.begin(), from);
}

HeroPath::Path HeroPath::plan(const std::vector<TripleRoute>& routes, const bw::Vec2& from, const bw::Vec2& to) {
    Path path = findOneRoute(routes, from, to);
    if (path.empty()) path = findTwoRoute(routes, from, to);
    if (path.empty()) return path;
    finalizateRoute(path, from, to);
    return path;
}

float HeroPath::cost(const Path& path) {
    float sum = 0;
    // Squaring favours many short steps over few long ones: two steps of 10 cost 200, one step of
    // 20 costs 400. A path of fewer than two points costs 0.
    for (size_t k = 1; k < path.size(); ++k) {
        const bw::Vec2 d = path[k] - path[k - 1];
        sum += d.x * d.x + d.y * d.y;
    }
    return sum;
}
