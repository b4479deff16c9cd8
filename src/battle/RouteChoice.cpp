#include "battle/RouteChoice.h"

#include "engine/Log.h"

std::optional<size_t> chooseRoutePosition(const std::vector<TripleRoute>& routes, UnitLayer layer, int routeIndex) {
    // A negative index is never a position; it still selects among the candidates below.
    if (routeIndex >= 0 && static_cast<size_t>(routeIndex) < routes.size() &&
        routes[static_cast<size_t>(routeIndex)].type == layer)
        return static_cast<size_t>(routeIndex);
    std::vector<size_t> candidates;
    for (size_t i = 0; i < routes.size(); ++i)
        if (routes[i].type == layer) candidates.push_back(i);
    if (candidates.empty()) return std::nullopt;
    // Unsigned remainder as the level data has always been read: index 7 over two
    // candidates takes the second, index -1 wraps to 2^32 - 1 first.
    return candidates[static_cast<unsigned>(routeIndex) % candidates.size()];
}

RouteChoice getRandomRoute(const std::vector<TripleRoute>& routes, UnitLayer layer, int routeIndex,
                           RouteSubType lane, bw::Rand48& random) {
    RouteChoice choice;
    const std::optional<size_t> position = chooseRoutePosition(routes, layer, routeIndex);
    if (!position) {
        bw::logf("no route of layer [%s] for route index [%d]; creep not created", unitLayerToStr(layer), routeIndex);
        return choice;
    }
    const int32_t r = random.next31();
    if (lane == RouteSubType::random) lane = static_cast<RouteSubType>(r % 3);

    const TripleRoute& route = routes[*position];
    const RouteLane* points = &route.main;
    RouteSubType taken = RouteSubType::main;
    if (lane == RouteSubType::left && !route.left.empty()) {
        points = &route.left;
        taken = RouteSubType::left;
    } else if (lane == RouteSubType::right && !route.right.empty()) {
        points = &route.right;
        taken = RouteSubType::right;
    }
    // A creep on an empty lane would stand still for ever and the level would never end.
    if (points->empty()) {
        bw::logf("route [%zu] has an empty main lane; creep not created", *position);
        return choice;
    }
    choice.found = true;
    choice.routePosition = *position;
    choice.lane = taken;
    choice.points = *points;
    return choice;
}
