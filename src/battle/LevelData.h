#pragma once
// Everything a level file describes, as plain data: the board builds its units, tower
// places and wave schedule from it.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "battle/GameMode.h"
#include "battle/RouteTypes.h"
#include "engine/Geometry.h"
#include "storage/DataDoc.h"

// A place where a tower can be built. An inactive place must be dug open first.
struct TowerPlaseDef {
    bw::Vec2 position;
    bool active = false;
    float rateRadius = 1.0f;  // multiplies the range of a tower built here
    std::string name;
};

// The "normal" / "hard" element of a level (or the root when that element is missing).
struct LevelModeParams {
    int startScore = 0;  // starting battle gold
    int healths = 0;     // starting lives
    int star1 = 0, star2 = 0, star3 = 0;
    std::vector<std::string> exclude;  // tower types not offered on this level
    float rate = 1.0f;                 // creep health multiplier, before the difficulty factor
    float waveCooldown = 20.0f;
};

// A unit placed on the map by the level file.
struct LevelUnitDef {
    std::string name;                   // description "ini/units/" + name + ".xml"
    std::optional<unsigned> routeIndex;  // the route key as written; none: stands still
    float delay = 0;                    // seconds after the first wave starts; <= 0 at once
    std::optional<bw::Vec2> position;   // its "pos" property, when given
    // The main lane of the route whose key equals `routeIndex`; none when the unit does
    // not move (no index, no such route, or an empty lane).
    std::optional<RouteLane> route;
    // The element without "routeindex" and "name": the unit's own load applies the rest
    // as node properties. Points into LevelData::doc.
    pugi::xml_node element;
};

struct LevelData {
    int levelIndex = -1;
    GameMode mode = GameMode::normal;
    std::string path;        // the file that was read
    XmlDocPointer doc;       // keeps every node below alive
    pugi::xml_node root;     // empty when the file had no root element
    pugi::xml_node paramsNode, wavesNode, unitsNode, decorationsNode;

    LevelModeParams params;
    std::map<int, TripleRoute> routesByIndex;  // keyed by the routes' "name"
    std::vector<TripleRoute> creepsRoutes;     // the same, in ascending key order
    std::vector<TowerPlaseDef> towerPlaces;    // document order
    std::vector<LevelUnitDef> units;           // document order
    // The playable area, from the root's "mapsize" ("WxH"); the design size when absent.
    bw::Size mapSize{1366, 768};
};
