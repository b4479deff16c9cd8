#pragma once
// Path planning for the hero: a walk along the creep routes from where it stands to a
// point the player chose, over one route or, failing that, over two. Pure functions of
// the routes, so the planning can be checked without a battle.
#include <vector>

#include "battle/RouteTypes.h"
#include "engine/Geometry.h"

class HeroPath {
public:
    using Path = std::vector<bw::Vec2>;

    // Both ends of a walk must lie this close to the route it follows.
    static constexpr float kOnRoute = 50.0f;
    // Route points farther than this from an end are never its nearest point.
    static constexpr float kNearestLimit = 9999.0f;

    // The route's main-lane points from the one nearest to `from` towards the one nearest
    // to `to`, including the first and excluding the last (just the first when both are
    // the same point). Empty when either end is not within kOnRoute of the route.
    static Path checkRoute(const TripleRoute& route, const bw::Vec2& from, const bw::Vec2& to);
    // The first route, in order, that gives a path.
    static Path findOneRoute(const std::vector<TripleRoute>& routes, const bw::Vec2& from, const bw::Vec2& to);
    // Along a route `from` stands on to one of its points, then along a route `to` lies
    // on: the shortest such path by the sum of squared steps; empty when there is none.
    static Path findTwoRoute(const std::vector<TripleRoute>& routes, const bw::Vec2& from, const bw::Vec2& to);
    // Appends `to`, drops leading points that would make the walker turn back (more than
    // 90 degrees), and puts `from` in front.
    static void finalizateRoute(Path& path, const bw::Vec2& from, const bw::Vec2& to);
    // One route, else two, then finalised; empty when no path exists.
    static Path plan(const std::vector<TripleRoute>& routes, const bw::Vec2& from, const bw::Vec2& to);

    // The sum over consecutive points of the squared distance.
    static float cost(const Path& path);
};
