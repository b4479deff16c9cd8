#pragma once
// Which route and lane a new creep walks.
//
// Waves name routes by position in the board's ordered route list (not by the "name" key
// of the level file): a route index that is in range and of the creep's layer is taken
// as it stands, otherwise the index picks, modulo their number, among the routes of
// exactly that layer.
#include <cstddef>
#include <optional>
#include <vector>

#include "battle/RouteTypes.h"
#include "engine/Random.h"

struct RouteChoice {
    bool found = false;
    size_t routePosition = 0;             // position in the route list
    RouteSubType lane = RouteSubType::main;  // the lane actually taken (after any fallback)
    RouteLane points;                     // a copy of that lane
};

// The route position a creep of `layer` with `routeIndex` takes, or none (no route of
// that layer). Draws nothing.
std::optional<size_t> chooseRoutePosition(const std::vector<TripleRoute>& routes, UnitLayer layer, int routeIndex);

// The full choice for a new creep. One number is drawn from `random` whenever a route is
// found (also when the lane is given), so the stream stays aligned with the game's; a
// random lane is that number modulo 3. A side lane that is empty falls back to the main
// lane. Refusals (found == false, one log line): no route of the layer, or the chosen
// route's main lane is empty as well.
RouteChoice getRandomRoute(const std::vector<TripleRoute>& routes, UnitLayer layer, int routeIndex,
                           RouteSubType lane, bw::Rand48& random = bw::gameRandom());
