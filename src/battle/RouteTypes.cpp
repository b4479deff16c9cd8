/*
 * Turns the words for unit layers and route lanes into enum values and back. Reading never fails:
 * a text that matches no word falls to a default, earth for layers and random for lanes.
 */
#include "battle/RouteTypes.h"

#include "engine/Log.h"

UnitLayer strToUnitLayer(const std::string& text) {
    if (text == "earth") return UnitLayer::earth;
    if (text == "sky") return UnitLayer::sky;
    if (text == "sea") return UnitLayer::sea;
    if (text == "any") return UnitLayer::any;
    // An empty text takes the default without a log line.
    if (!text.empty()) bw::logf("unknown unit layer [%s], earth used", text.c_str());
    return UnitLayer::earth;
}

const char* unitLayerToStr(UnitLayer layer) {
    switch (layer) {
        case UnitLayer::earth: return "earth";
        case UnitLayer::sky: return "sky";
        case UnitLayer::sea: return "sea";
        case UnitLayer::any: return "any";
    }
    // Reached when the value is none of the enumerators, such as one cast from an integer.
    return "earth";
}

RouteSubType strToRouteSubType(const std::string& text) {
    if (text == "main") return RouteSubType::main;
    if (text == "left") return RouteSubType::left;
    if (text == "right") return RouteSubType::right;
    // Matching is case-sensitive, so "Left" is logged and read as random.
    if (!text.empty() && text != "random" && text != "-1")
        bw::logf("unknown route subtype [%s], random used", text.c_str());
    return RouteSubType::random;
}

const char* routeSubTypeToStr(RouteSubType lane) {
    switch (lane) {
        case RouteSubType::main: return "main";
        case RouteSubType::left: return "left";
        case RouteSubType::right: return "right";
        case RouteSubType::random: return "random";
    }
    return "random";
}
