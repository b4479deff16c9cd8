#include "battle/LevelFileCheck.h"

#include <map>
#include <optional>
#include <set>

#include <pugixml.hpp>

#include "battle/LevelLoader.h"
#include "battle/RouteChoice.h"
#include "battle/RouteGeometry.h"
#include "battle/Unit.h"
#include "battle/UnitWithFadeEffects.h"
#include "battle/WaveGenerator.h"
#include "battle/XmlAttributes.h"
#include "engine/Log.h"
#include "storage/DataDoc.h"

namespace {

class LevelChecker {
public:
    explicit LevelChecker(std::vector<LevelFileIssue>& issues) : _issues(issues) {}

    void check(const pugi::xml_node& root) {
        checkRoutes(root.child("routes"));
        checkPlaces(root.child("towerplaces"));
        checkMode(root, "normal", "waves", true);
        if (root.child("waves_hard")) checkMode(root, "hard", "waves_hard", false);
        checkUnits(root.child("units"), "units");
        if (!root.child("units")) checkUnits(root.child("units_hard"), "units_hard");
    }

private:
    void add(const std::string& where, const std::string& message) { _issues.push_back({where, message}); }

    void checkRoutes(const pugi::xml_node& node) {
        if (!node) {
            add("", "no routes");
            return;
        }
        LevelLoader::loadRoutes(_routes, node);
        std::set<int> seen;
        int position = 0;
        for (pugi::xml_node element : node.children()) {
            if (element.type() != pugi::node_element) continue;
            ++position;
            const std::string where = "routes/" + std::string(element.name()) + "[" + std::to_string(position) + "]";
            const int key = attrInt(element, "name", 0, "route");
            if (!seen.insert(key).second) {
                add(where, "duplicate route index [" + std::to_string(key) + "], the route is ignored");
                continue;
            }
            for (const char* lane : {"main", "left", "right"}) {
                bool empty = true;
                for (pugi::xml_node point : element.child(lane).children())
                    if (point.type() == pugi::node_element) empty = false;
                if (empty) add(where, "route [" + std::to_string(key) + "]: lane [" + lane + "] has no points");
            }
        }
        if (_routes.empty()) add("routes", "no routes");
        int expected = 0;
        for (const auto& entry : _routes) {
            if (entry.first != expected) {
                std::string keys;
                for (const auto& e : _routes) {
                    if (!keys.empty()) keys += ',';
                    keys += std::to_string(e.first);
                }
                add("routes", "routes are not numbered from 0 without gaps [" + keys +
                                  "]: waves name routes by position, level units by number");
                break;
            }
            ++expected;
        }
        _ordered = LevelLoader::orderedRoutes(_routes);
    }

    void checkPlaces(const pugi::xml_node& node) {
        std::vector<TowerPlaseDef> places;
        LevelLoader::loadTowerPlaces(places, node);
        bool anyActive = false;
        for (size_t i = 0; i < places.size(); ++i) {
            anyActive = anyActive || places[i].active;
            // The battle screen refuses a place where a tap would select an earlier one.
            for (size_t j = 0; j < i; ++j) {
                if (checkRadiusByEllipse(places[i].position, places[j].position, 100.0f)) {
                    add("towerplaces", "tower place [" + std::to_string(i) + "] overlaps place [" + std::to_string(j) +
                                           "]: the battle screen drops it");
                    break;
                }
            }
        }
        if (places.empty())
            add("towerplaces", "no tower places");
        else if (!anyActive)
            add("towerplaces", "no tower place is active: nothing can be built before digging");
    }

    void checkMode(const pugi::xml_node& root, const char* paramsName, const char* wavesName, bool required) {
        pugi::xml_node params = root.child(paramsName);
        if (!params) params = root;
        const LevelModeParams mode = LevelLoader::loadLevelParams(params);
        const std::string where = params == root ? std::string("(root, for ") + paramsName + ")" : std::string(paramsName);
        if (mode.star1 < 1)
            add(where, "star1 [" + std::to_string(mode.star1) + "] below 1: a lost level would earn a star");
        if (!(mode.star1 < mode.star2 && mode.star2 < mode.star3))
            add(where, "star thresholds do not rise [" + std::to_string(mode.star1) + "," + std::to_string(mode.star2) + "," +
                           std::to_string(mode.star3) + "]");
        if (mode.healths < 1)
            add(where, "healths [" + std::to_string(mode.healths) + "] below 1");

        const pugi::xml_node waves = root.child(wavesName);
        if (!waves) {
            if (required) add("", std::string("no ") + wavesName);
            return;
        }
        if (!waves.attribute("defaultdelayonewave"))
            add(wavesName, "defaultdelayonewave not set");
        int index = 0;
        for (pugi::xml_node node = waves.child("wave"); node; node = node.next_sibling()) {
            if (node.type() != pugi::node_element || attrBool(node, "dev", false)) continue;
            checkWave(node, std::string(wavesName) + "/wave " + std::to_string(index++));
        }
        if (index == 0) add(wavesName, "no waves");
    }

    void checkWave(const pugi::xml_node& node, const std::string& where) {
        WaveInfo wave;
        WaveGenerator::shared().loadWave(wave, node);
        if (wave.empty()) {
            add(where, "no creeps");
            return;
        }
        std::set<std::string> reported;
        for (size_t k = 0; k < wave.size(); ++k) {
            const std::string& name = wave.names[k];
            if (name.empty()) {
                add(where, "creep " + std::to_string(k) + " has no name");
                continue;
            }
            if (!(wave.healthRates[k] > 0) && reported.insert("rate " + name).second)
                add(where, "healthrate not set for creep [" + name + "]: it would have no health");
            const std::optional<UnitLayer> layer = creepLayer(name);
            if (!layer) {
                if (reported.insert("build " + name).second) add(where, "creep [" + name + "] cannot be built");
                continue;
            }
            if (!chooseRoutePosition(_ordered, *layer, wave.routeIndexes[k]) &&
                reported.insert("route " + name).second)
                add(where, "no route of layer [" + std::string(unitLayerToStr(*layer)) + "] for creep [" + name + "]");
        }
    }

    void checkUnits(const pugi::xml_node& node, const char* listName) {
        std::vector<LevelUnitDef> units;
        LevelLoader::loadUnits(units, node, _routes);
        for (const LevelUnitDef& def : units) {
            if (!Unit::create("ini/units/", def.name + ".xml"))
                add(listName, "unit [" + def.name + "] cannot be built");
            if (def.routeIndex && !_routes.count(static_cast<int>(*def.routeIndex)))
                add(listName, "unit [" + def.name + "] names no route [" + std::to_string(*def.routeIndex) + "]");
        }
    }

    // The creep's layer as built (which also proves it can be built); none when it cannot.
    std::optional<UnitLayer> creepLayer(const std::string& name) {
        auto it = _creeps.find(name);
        if (it != _creeps.end()) return it->second;
        std::optional<UnitLayer> layer;
        if (IntrusivePtr<Unit> creep = UnitWithFadeEffects::create("ini/units", name + ".xml"))
            layer = creep->getUnitLayer();
        _creeps[name] = layer;
        return layer;
    }

    std::vector<LevelFileIssue>& _issues;
    std::map<int, TripleRoute> _routes;
    std::vector<TripleRoute> _ordered;
    std::map<std::string, std::optional<UnitLayer>> _creeps;
};

}  // namespace

std::vector<LevelFileIssue> checkLevelFile(const std::string& path) {
    std::vector<LevelFileIssue> issues;
    // The checks read without changing the file, but the loaders mutate the elements they
    // read (level units lose their "name"), so a private copy is read.
    XmlDocPointer doc = loadDoc("", path);
    const pugi::xml_node root = doc->document_element();
    if (!root) {
        issues.push_back({"", "damaged level file"});
        return issues;
    }
    LevelChecker(issues).check(root);
    return issues;
}
