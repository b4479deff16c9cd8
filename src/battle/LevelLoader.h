#pragma once
// Reads a level file "ini/maps/map<N>.xml" (or its "_d" twin) into LevelData, and
// applies the parts of it that belong to services rather than to the board (the wave
// schedule, the battle counters).
#include <map>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "battle/LevelData.h"
#include "battle/WaveGenerator.h"

class LevelLoader {
public:
    // "ini/maps/map<N>_d.xml" when that exists (a "dat/" twin counts), else "ini/maps/map<N>.xml".
    static std::string levelFilePath(int levelIndex);

    // Reads the level. `designScale` multiplies route points, tower places and the map
    // size. Never fails: missing parts are logged and stay empty.
    static LevelData load(int levelIndex, GameMode mode, float designScale = 1.0f);
    // The same from a document already read (`path` only names it in log lines).
    static LevelData loadDocument(XmlDocPointer doc, const std::string& path, int levelIndex, GameMode mode,
                                  float designScale = 1.0f);

    // "WxH" with two positive numbers of at most kMaxMapSide; false with `why` saying
    // what is wrong ("is not WxH", "is over the limit of 4096 per side"...).
    static bool parseMapSize(const std::string& text, bw::Size& size, std::string* why = nullptr);

    // The readers used by load().
    static LevelModeParams loadLevelParams(const pugi::xml_node& node);
    // Routes by their "name" key; a key seen before is logged and the later route ignored.
    static void loadRoutes(std::map<int, TripleRoute>& routes, const pugi::xml_node& node, float designScale = 1.0f);
    static void loadRoute(RouteLane& lane, const pugi::xml_node& node, float designScale = 1.0f);
    static void loadTowerPlaces(std::vector<TowerPlaseDef>& places, const pugi::xml_node& node,
                                float designScale = 1.0f);
    // Removes "routeindex" and "name" from each element (the unit's own load reads the rest).
    static void loadUnits(std::vector<LevelUnitDef>& units, const pugi::xml_node& node,
                          const std::map<int, TripleRoute>& routes);
    // The routes in ascending key order: a route's position is its rank among the keys.
    static std::vector<TripleRoute> orderedRoutes(const std::map<int, TripleRoute>& routes);

    // The creeps' health multiplier: "rate", times the difficulty factor in normal mode.
    static float creepRate(const LevelData& level);
    // Counter 0 (battle gold) = startscore and counter 2 (lives) = healths, not persisted.
    static void applyLevelCounters(const LevelData& level);
    // Clears the wave generator (whatever an earlier board left in it), then gives it this
    // level's rate and waves under a new session for `delegate`; returns the session the
    // board ends when it is cleared.
    static unsigned loadLevelWaves(const LevelData& level, WaveGenerator::Delegate* delegate);
};
