#pragma once
// The route vocabulary of a battle: layers, lanes, route points and three-lane routes.
// Shared by level loading, waves, units and the mover.
#include <string>
#include <vector>

#include "engine/Geometry.h"

// Which units may use a route, and which layer a unit lives in.
enum class UnitLayer : int { earth = 0, sky = 1, sea = 2, any = 3 };

// Which lane of a route a creep walks; `random` lets the board choose.
enum class RouteSubType : int { random = -1, main = 0, left = 1, right = 2 };

// "earth", "sky", "sea", "any"; anything else reads as earth. Unknown non-empty texts are
// logged once per call so that a typo in a level file is visible.
UnitLayer strToUnitLayer(const std::string& text);
const char* unitLayerToStr(UnitLayer layer);

// "main", "left", "right"; "random", "-1", the empty text and anything else read as random
// (unknown texts other than those are logged).
RouteSubType strToRouteSubType(const std::string& text);
const char* routeSubTypeToStr(RouteSubType lane);

struct RoutePoint {
    bw::Vec2 position;
    // How many more times this point may fire its message (per unit: each unit walks its
    // own copy of the lane); 0 never, negative on every frame within the radius.
    int trigger = 0;
    float radius = 0;
    bool dynamic = false;
    // The position a dynamic point follows (the board's route unit position); not owned.
    const bw::Vec2* dynamicPoint = nullptr;
    // Last: every step of a walker reads the fields above, the message only when it fires.
    std::string message;

    RoutePoint() = default;
    RoutePoint(float x, float y) : position(x, y) {}
    explicit RoutePoint(const bw::Vec2& p) : position(p) {}

    bool isDynamic() const { return dynamic; }
    void setDynamic(bool value) { dynamic = value; }
    void setDynamicPoint(const bw::Vec2* point) {
        dynamicPoint = point;
        dynamic = point != nullptr;
    }
    // The position to steer at: the followed point when one is attached, else our own.
    bw::Vec2 getDynamic() const { return dynamicPoint ? *dynamicPoint : position; }
};

using RouteLane = std::vector<RoutePoint>;

struct TripleRoute {
    UnitLayer type = UnitLayer::earth;
    RouteLane main;
    RouteLane left;
    RouteLane right;
};
