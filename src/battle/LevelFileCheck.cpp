/*
 * Examines one level file and collects what is wrong with it as pairs of place and message, going
 * on after a problem so that one run reports as much as it can. Most sections are read twice:
 * first the raw attribute text, to catch malformed values, then the result of the game's own
 * loaders, to judge what the values mean together. Routes come before waves and units, which are
 * compared with the route tables filled there. Creeps and level units are also built for real,
 * since that shows whether their descriptions work.
 */
#include "battle/LevelFileCheck.h"

#include <map>
#include <optional>
#include <set>

#include <pugixml.hpp>

#include "battle/ContentLimits.h"
#include "battle/LevelLoader.h"
#include "battle/RouteChoice.h"
#include "battle/RouteGeometry.h"
#include "battle/Unit.h"
#include "battle/UnitWithFadeEffects.h"
#include "battle/WaveCheck.h"
#include "battle/WaveGenerator.h"
#include "battle/XmlAttributes.h"
#include "core/Convert.h"
#include "engine/Log.h"
#include "storage/DataDoc.h"

namespace {

// Serves one file: the route tables, the tower names and the cache of creep layers fill up during
// check and are not reset. It writes into the caller's list, which must outlive it.
class LevelChecker {
public:
    explicit LevelChecker(std::vector<LevelFileIssue>& issues) : _issues(issues) {}

    void check(const pugi::xml_node& root) {
        // A missing mapsize is no issue, since the design size then applies. The parsed size is
        // thrown away; only the reason for a failure is of use.
        if (const pugi::xml_attribute size = root.attribute("mapsize")) {
            bw::Size ignored;
            std::string why;
            if (!LevelLoader::parseMapSize(size.value(), ignored, &why))
                add("", "mapsize [" + std::string(size.value()) + "] " + why);
        }
        // The order matters from here on: checkMode needs the tower names for its exclude list and
        // the ordered routes for its waves, and checkUnits needs the routes by key.
        readTowerCatalogue();
        checkRoutes(root.child("routes"));
        checkPlaces(root.child("towerplaces"));
        checkMode(root, "normal", "waves", true);
        // The "hard" parameters are looked at only when the level has hard waves to go with them.
        if (root.child("waves_hard")) checkMode(root, "hard", "waves_hard", false);
        checkUnits(root.child("units"), "units");
        // The "units_hard" list counts only in a level without a "units" element; when both exist
        // it is not checked.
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
            if (std::string p = numberProblem(element, "name", true); !p.empty()) add(where, "route " + p);
            const int key = attrInt(element, "name", 0, "route");
            // The first route with a key wins. The lanes of a later one are skipped, because
            // problems in a route that is ignored would only distract.
            if (!seen.insert(key).second) {
                add(where, "duplicate route index [" + std::to_string(key) + "], the route is ignored");
                continue;
            }
            for (const char* lane : {"main", "left", "right"}) {
                const std::string prefix = "route [" + std::to_string(key) + "]: lane [" + lane + "]";
                // Counts element nodes only, so comments and text between points do not shift the
                // numbers. It is raised before the checks, hence the points - 1 below, which
                // numbers points from 0. A lane element that is missing has no children and ends
                // up as "has no points".
                size_t points = 0;
                for (pugi::xml_node point : element.child(lane).children()) {
                    if (point.type() != pugi::node_element) continue;
                    ++points;
                    for (const char* name : {"x", "y", "radius"})
                        if (std::string p = numberProblem(point, name, false); !p.empty())
                            add(where, prefix + " point " + std::to_string(points - 1) + ": " + p);
                    for (const char* name : {"trigger"})
                        if (std::string p = numberProblem(point, name, true); !p.empty())
                            add(where, prefix + " point " + std::to_string(points - 1) + ": " + p);
                    if (std::string p = textProblem(point, "message"); !p.empty())
                        add(where, prefix + " point " + std::to_string(points - 1) + ": " + p);
                }
                if (points == 0)
                    add(where, prefix + " has no points");
                else if (points == 1)
                    add(where, prefix + " has one point: a creep on it has nowhere to walk");
                else if (points > contentLimits::kMaxRoutePoints)
                    add(where, prefix + " has " + std::to_string(points) + " points, over the limit of " +
                                   std::to_string(contentLimits::kMaxRoutePoints));
            }
        }
        if (_routes.empty()) add("routes", "no routes");
        int expected = 0;
        // The map runs in ascending key order, so a counter finds the first gap. Keys 0, 1, 3 fail
        // at 3, where 2 was expected, and are reported once as [0,1,3]. A negative key fails at
        // the first entry.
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
        // Waves are checked against this list by position. With keys 0, 1, 3 a wave reaches the
        // last route as 2, while a level unit has to name it as 3.
        _ordered = LevelLoader::orderedRoutes(_routes);
    }

    void checkPlaces(const pugi::xml_node& node) {
        size_t position = 0;
        for (pugi::xml_node element : node.children()) {
            if (element.type() != pugi::node_element) continue;
            const std::string where =
                "towerplaces/" + std::string(element.name()) + "[" + std::to_string(++position) + "]";
            // These messages number the places from 1, by element; the overlap messages further
            // down number them from 0, by position in the loaded list.
            for (const char* name : {"x", "y", "radius"})
                if (std::string p = numberProblem(element, name, false); !p.empty()) add(where, p);
            if (std::string p = textProblem(element, "name"); !p.empty()) add(where, p);
        }
        if (position > contentLimits::kMaxTowerPlaces)
            add("towerplaces", std::to_string(position) + " tower places, over the limit of " +
                                   std::to_string(contentLimits::kMaxTowerPlaces));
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
        // Without an element of its own the mode takes its parameters from the root, and the
        // issues are then labelled "(root, for normal)" or "(root, for hard)" to show where to
        // look.
        if (!params) params = root;
        const LevelModeParams mode = LevelLoader::loadLevelParams(params);
        const std::string where = params == root ? std::string("(root, for ") + paramsName + ")" : std::string(paramsName);
        // A malformed value is reported as such; the checks below would only see the
        // default the loader falls back to.
        bool starsRead = true, healthsRead = true;
        for (const char* name : {"startscore", "healths", "star1", "star2", "star3"}) {
            if (std::string p = numberProblem(params, name, true); !p.empty()) {
                add(where, p);
                if (std::string(name) == "healths") healthsRead = false;
                else if (std::string(name) != "startscore") starsRead = false;
            }
        }
        for (const char* name : {"rate", "wave_cooldown"})
            if (std::string p = numberProblem(params, name, false); !p.empty()) add(where, p);
        if (std::string p = textProblem(params, "exclude"); !p.empty()) add(where, p);
        // The star checks need all three thresholds, so one malformed value among them turns both
        // off. A malformed startscore affects neither these nor the healths check.
        if (starsRead && mode.star1 < 1)
            add(where, "star1 [" + std::to_string(mode.star1) + "] below 1: a lost level would earn a star");
        // The comparison is strict, so 5, 10, 10 is reported as well as 5, 10, 8.
        if (starsRead && !(mode.star1 < mode.star2 && mode.star2 < mode.star3))
            add(where, "star thresholds do not rise [" + std::to_string(mode.star1) + "," + std::to_string(mode.star2) + "," +
                           std::to_string(mode.star3) + "]");
        if (healthsRead && mode.healths < 1)
            add(where, "healths [" + std::to_string(mode.healths) + "] below 1");
        // Without a catalogue the set of towers is empty and each excluded name would look
        // unknown, so the comparison is left out.
        if (_towersKnown)
            for (const std::string& tower : mode.exclude)
                if (!_towers.count(tower))
                    add(where, "exclude names tower [" + tower + "], which is not in the tower catalogue");

        const pugi::xml_node waves = root.child(wavesName);
        if (!waves) {
            if (required) add("", std::string("no ") + wavesName);
            return;
        }
        if (!waves.attribute("defaultdelayonewave"))
            add(wavesName, "defaultdelayonewave not set");
        else if (std::string p = numberProblem(waves, "defaultdelayonewave", false); !p.empty())
            add(wavesName, p);
        int index = 0;
        size_t queued = 0;
        bool levelFull = false;
        // Starts at the first "wave", but from there on takes each sibling element for a wave
        // whatever its name. Waves marked "dev" are passed over and use up no number, so the index
        // in the messages counts the remaining waves from 0.
        for (pugi::xml_node node = waves.child("wave"); node; node = node.next_sibling()) {
            if (node.type() != pugi::node_element || attrBool(node, "dev", false)) continue;
            const std::string where = std::string(wavesName) + "/wave " + std::to_string(index++);
            // Sizes are judged from the text first: a wave over a limit is not loaded.
            size_t creeps = 0;
            const std::vector<std::string> problems = waveProblems(node, creeps);
            for (const std::string& problem : problems) add(where, problem);
            // Problems together with a creep count of 0 mean there is nothing fit to load. A wave
            // with problems but a count goes on to the detailed check, and so does one with
            // neither, which checkWave reports as "no creeps".
            if (!problems.empty() && creeps == 0) continue;
            queued += creeps;
            // The total never falls, so once it is over the limit no later wave is loaded either.
            // Their text problems are still reported above, while the limit itself is reported
            // once, with the wave that crossed it.
            if (queued > static_cast<size_t>(contentLimits::kMaxCreepsPerLevel)) {
                if (!levelFull)
                    add(wavesName, "the waves queue more than " + std::to_string(contentLimits::kMaxCreepsPerLevel) +
                                       " creeps (the limit per level) from " + where + " on");
                levelFull = true;
                continue;
            }
            checkWave(node, where);
        }
        if (index == 0) add(wavesName, "no waves");
    }

    void checkWave(const pugi::xml_node& node, const std::string& where) {
        WaveInfo wave;
        // Loading expands the wave into parallel lists, so index k means the same creep in names,
        // healthRates and routeIndexes.
        WaveGenerator::shared().loadWave(wave, node);
        if (wave.empty()) {
            add(where, "no creeps");
            return;
        }
        // Keys of the issues already reported for this wave, so that ten creeps of one kind with
        // the same fault give one line and not ten. The prefix keeps different faults of the same
        // creep apart.
        std::set<std::string> reported;
        // A malformed rate is reported as such (waveProblems); its fallback is no news.
        if (!numberProblem(node, "healthrate", false).empty()) reported.insert("rates");
        for (size_t k = 0; k < wave.size(); ++k) {
            const std::string& name = wave.names[k];
            if (name.empty()) {
                if (reported.insert("no name").second) add(where, "creep " + std::to_string(k) + " has no name");
                continue;
            }
            // Written as "not above 0" so that a rate that is not a number is caught too. The key
            // "rates" silences this check for the whole wave.
            if (!(wave.healthRates[k] > 0) && !reported.count("rates") && reported.insert("rate " + name).second)
                add(where, "healthrate not set for creep [" + name + "]: it would have no health");
            // The route checks need the layer, which is known only from the built creep; one that
            // cannot be built is reported and its route is not judged.
            const std::optional<UnitLayer> layer = creepLayer(name);
            if (!layer) {
                if (reported.insert("build " + name).second) add(where, "creep [" + name + "] cannot be built");
                continue;
            }
            const int routeIndex = wave.routeIndexes[k];
            // The range test comes first, so a key is stored only for an index that is really out
            // of range.
            if ((routeIndex < 0 || static_cast<size_t>(routeIndex) >= _ordered.size()) &&
                reported.insert("index " + std::to_string(routeIndex)).second)
                add(where, "routeindex [" + std::to_string(routeIndex) + "] names no route (the level has " +
                               std::to_string(_ordered.size()) + "): creeps take any route of their layer");
            // Asked separately from the index check, since a creep whose index names no route can
            // still walk another route of its layer. This issue means that the choice found
            // nothing at all.
            if (!chooseRoutePosition(_ordered, *layer, routeIndex) &&
                reported.insert("route " + name).second)
                add(where, "no route of layer [" + std::string(unitLayerToStr(*layer)) + "] for creep [" + name + "]");
        }
    }

    void checkUnits(const pugi::xml_node& node, const char* listName) {
        size_t count = 0;
        for (pugi::xml_node element : node.children()) {
            if (element.type() != pugi::node_element) continue;
            // Testing for equality with the limit plus one reports the excess once, at the first
            // unit beyond it, however many follow.
            if (++count == contentLimits::kMaxLevelUnits + 1)
                add(listName, "more than " + std::to_string(contentLimits::kMaxLevelUnits) +
                                  " units, over the limit: the rest are dropped");
            // Cuts the name to 64 characters so that an overlong one cannot swamp the message.
            const std::string who = "unit [" + std::string(element.attribute("name").value()).substr(0, 64) + "]: ";
            // The sign is looked at only when the text is a proper number, so one bad value does
            // not give two issues.
            if (std::string p = numberProblem(element, "routeindex", true); !p.empty()) add(listName, who + p);
            else if (element.attribute("routeindex") && strToInt(element.attribute("routeindex").value()) < 0)
                add(listName, who + "routeindex [" + element.attribute("routeindex").value() + "] is negative");
            if (std::string p = numberProblem(element, "delay", false); !p.empty()) add(listName, who + p);
            if (std::string p = textProblem(element, "name"); !p.empty()) add(listName, who + p);
        }
        std::vector<LevelUnitDef> units;
        // Must come after the loop above: loading takes "name" and "routeindex" off the elements,
        // and the text checks would then find nothing to read.
        LevelLoader::loadUnits(units, node, _routes);
        for (const LevelUnitDef& def : units) {
            // The unit is built only to see whether that works and is released at once.
            if (!Unit::create("ini/units/", def.name + ".xml"))
                add(listName, "unit [" + def.name + "] cannot be built");
            // Looks the route up by its key, not by its position as the waves do.
            if (def.routeIndex && !_routes.count(static_cast<int>(*def.routeIndex)))
                add(listName, "unit [" + def.name + "] names no route [" + std::to_string(*def.routeIndex) + "]");
        }
    }

    void readTowerCatalogue() {
        XmlDocPointer doc = loadDoc("", "ini/towers.xml");
        const pugi::xml_node root = doc ? doc->document_element() : pugi::xml_node();
        // A catalogue that cannot be loaded or has no root element is not an issue of the level;
        // it just leaves the exclude names unchecked.
        _towersKnown = bool(root);
        for (pugi::xml_node tower : root.children("tower")) _towers.insert(tower.attribute("name").value());
    }

    // The creep's layer as built (which also proves it can be built); none when it cannot.
    std::optional<UnitLayer> creepLayer(const std::string& name) {
        auto it = _creeps.find(name);
        // Failures are remembered as well, as an entry without a layer, so a creep that many waves
        // use is built, or fails to build, just once per file.
        if (it != _creeps.end()) return it->second;
        std::optional<UnitLayer> layer;
        if (IntrusivePtr<Unit> creep = UnitWithFadeEffects::create("ini/units", name + ".xml"))
            layer = creep->getUnitLayer();
        _creeps[name] = layer;
        return layer;
    }

    std::vector<LevelFileIssue>& _issues;
    // Routes by their key, the numbering that level units use.
    std::map<int, TripleRoute> _routes;
    // The same routes in ascending key order, the numbering that waves use.
    std::vector<TripleRoute> _ordered;
    // Creeps tried so far; an empty value means that the creep could not be built.
    std::map<std::string, std::optional<UnitLayer>> _creeps;
    std::set<std::string> _towers;  // the tower catalogue's kinds
    bool _towersKnown = false;      // the package has a catalogue to compare with
};

}  // namespace

std::vector<LevelFileIssue> checkLevelFile(const std::string& path) {
    std::vector<LevelFileIssue> issues;
    // The checks read without changing the file, but the loaders mutate the elements they
    // read (level units lose their "name"), so a private copy is read.
    XmlDocPointer doc = loadDoc("", path);
    const pugi::xml_node root = doc->document_element();
    // Stops here because without a root each section would be reported as missing, hiding the one
    // real cause.
    if (!root) {
        issues.push_back({"", "damaged level file"});
        return issues;
    }
    // The checker is a temporary that writes into the local list and is gone before the list is
    // returned.
    LevelChecker(issues).check(root);
    return issues;
}
