/*
 * Turns a level's XML document into a LevelData and hands the rate, the waves and the starting
 * counters to shared services. loadDocument does the main work: it picks the nodes for the game
 * mode, then passes them to the readers for parameters, routes, tower places and units. Routes are
 * read before units, because a unit copies the lane of the route it names. Bad content is logged
 * and then skipped, cut short or replaced by a default, so a partly broken file still gives a
 * level. creepRate, applyLevelCounters and loadLevelWaves work on the finished LevelData.
 */
#include "battle/LevelLoader.h"

#include "battle/Collection.h"
#include "battle/ContentLimits.h"
#include "battle/ScoreCounter.h"
#include "battle/XmlAttributes.h"
#include "core/Convert.h"
#include "core/FileLog.h"
#include "engine/Log.h"

namespace {

constexpr const char* kContext = "level";

}  // namespace

// Splits at the first "x", so "1024x768" gives the texts "1024" and "768", and a second "x" ends
// up in the height text. Both parts must pass the number test and must not hold two dots in a row.
// `size` is written only on success, so a caller's earlier value survives a refusal; `why` may be
// null.
bool LevelLoader::parseMapSize(const std::string& text, bw::Size& size, std::string* why) {
    auto fail = [&](const std::string& reason) {
        if (why) *why = reason;
        return false;
    };
    const size_t x = text.find('x');
    if (x == std::string::npos) return fail("is not WxH");
    const std::string w = text.substr(0, x), h = text.substr(x + 1);
    if (!isNumberText(w.c_str()) || !isNumberText(h.c_str()) || w.find("..") != std::string::npos ||
        h.find("..") != std::string::npos)
        return fail("is not two numbers");
    const float width = strToFloat(w), height = strToFloat(h);
    // Written as a negated comparison so that NaN is refused too; `width <= 0` would be false for
    // NaN and let it through.
    if (!(width > 0) || !(height > 0)) return fail("is not positive");
    if (width > contentLimits::kMaxMapSide || height > contentLimits::kMaxMapSide)
        return fail("is over the limit of " + std::to_string(static_cast<int>(contentLimits::kMaxMapSide)) +
                    " per side");
    size = bw::Size(width, height);
    return true;
}

std::string LevelLoader::levelFilePath(int levelIndex) {
    const std::string base = "ini/maps/map" + std::to_string(levelIndex);
    if (isFileExist(base + "_d.xml")) return base + "_d.xml";
    return base + ".xml";
}

LevelData LevelLoader::load(int levelIndex, GameMode mode, float designScale) {
    const std::string path = levelFilePath(levelIndex);
    return loadDocument(loadDoc("", path), path, levelIndex, mode, designScale);
}

// The nodes kept in the result are handles into level.doc, so the document must live as long as
// they are used. Reading units also changes the document: their "name" and "routeindex" are
// removed. The same document therefore can't be loaded a second time, since its units would then
// have no name and be skipped.
LevelData LevelLoader::loadDocument(XmlDocPointer doc, const std::string& path, int levelIndex, GameMode mode,
                                    float designScale) {
    LevelData level;
    level.levelIndex = levelIndex;
    level.mode = mode;
    level.path = path;
    // With a null `doc` an empty document stands in, so level.doc is never null and the child
    // lookups below give null nodes, whose child lists are empty.
    level.doc = doc ? std::move(doc) : std::make_shared<pugi::xml_document>();
    level.root = level.doc->document_element();
    if (!level.root) bw::logf("cannot parce file [%s]", path.c_str());

    const bool hard = mode == GameMode::hard;
    const pugi::xml_node root = level.root;
    const pugi::xml_node routes = root.child("routes");
    const pugi::xml_node places = root.child("towerplaces");
    level.wavesNode = root.child(hard ? "waves_hard" : "waves");
    level.paramsNode = root.child(hard ? "hard" : "normal");
    // A file without a node for the chosen mode keeps these values as attributes of the root
    // element.
    if (!level.paramsNode) level.paramsNode = root;
    // Hard mode shares the normal units whenever the file has them.
    level.unitsNode = root.child("units");
    if (!level.unitsNode && hard) level.unitsNode = root.child("units_hard");
    level.decorationsNode = root.child("decorations");

    // Without a root element the failure is already logged above, and three more lines about
    // missing nodes would only repeat it.
    if (level.root) {
        if (!routes) bw::logf("routesXml Node not found [%s]", path.c_str());
        if (!places) bw::logf("placesXml Node not found [%s]", path.c_str());
        if (!level.wavesNode) bw::logf("wavesXml Node not found [%s]", path.c_str());
    }

    level.params = loadLevelParams(level.paramsNode);
    // The order matters here: creepsRoutes is built from routesByIndex, and loadUnits looks its
    // routes up in the same map, so both need it filled.
    loadRoutes(level.routesByIndex, routes, designScale);
    level.creepsRoutes = orderedRoutes(level.routesByIndex);
    loadTowerPlaces(level.towerPlaces, places, designScale);
    loadUnits(level.units, level.unitsNode, level.routesByIndex);

    const pugi::xml_attribute mapSize = root.attribute("mapsize");
    if (mapSize) {
        bw::Size size;
        std::string why;
        if (parseMapSize(mapSize.value(), size, &why))
            level.mapSize = size;
        else
            bw::logf("level [%s]: mapsize [%s] %s, %gx%g used", path.c_str(), mapSize.value(), why.c_str(),
                     static_cast<double>(level.mapSize.width), static_cast<double>(level.mapSize.height));
    }
    // Scaling comes after parsing, so the side limit applies to the size as written in the file.
    // It also covers the default size kept when "mapsize" is missing or refused: "1024x768" at a
    // designScale of 2 becomes 2048x1536.
    level.mapSize.width *= designScale;
    level.mapSize.height *= designScale;
    return level;
}

LevelModeParams LevelLoader::loadLevelParams(const pugi::xml_node& node) {
    LevelModeParams params;
    params.startScore = attrInt(node, "startscore", 0, kContext);
    params.healths = attrInt(node, "healths", 0, kContext);
    params.star1 = attrInt(node, "star1", 0, kContext);
    params.star2 = attrInt(node, "star2", 0, kContext);
    params.star3 = attrInt(node, "star3", 0, kContext);
    std::vector<std::string> exclude;
    split(exclude, attrText(node, "exclude", kContext), ',');
    // Empty pieces are dropped, so stray commas as in "a,,b" don't add a nameless entry to the
    // excluded list.
    for (const auto& name : exclude)
        if (!name.empty()) params.exclude.push_back(name);
    params.rate = attrFloat(node, "rate", 1.0f, kContext);
    params.waveCooldown = attrFloat(node, "wave_cooldown", 20.0f, kContext);
    return params;
}

void LevelLoader::loadRoutes(std::map<int, TripleRoute>& routes, const pugi::xml_node& node, float designScale) {
    for (pugi::xml_node element : node.children()) {
        if (element.type() != pugi::node_element) continue;
        const int index = attrInt(element, "name", 0, "route");
        // Tested before routes[index], which would create the entry itself. The first route with a
        // key wins and the later one is dropped whole, with none of its lanes merged.
        if (routes.count(index)) {
            bw::logf("duplicate routes by index. index[%d]", index);
            continue;
        }
        TripleRoute& route = routes[index];
        route.type = strToUnitLayer(element.attribute("type").value());
        loadRoute(route.main, element.child("main"), designScale);
        loadRoute(route.left, element.child("left"), designScale);
        loadRoute(route.right, element.child("right"), designScale);
    }
}

// Appends to `lane` without clearing it, so points already there count toward the limit. A null
// node, such as a missing "left" lane, adds nothing.
void LevelLoader::loadRoute(RouteLane& lane, const pugi::xml_node& node, float designScale) {
    for (pugi::xml_node element : node.children()) {
        if (element.type() != pugi::node_element) continue;
        if (lane.size() >= contentLimits::kMaxRoutePoints) {
            bw::logf("route lane [%s]: more than [%zu] points, the rest are dropped", node.name(),
                     contentLimits::kMaxRoutePoints);
            // Stopping here rather than skipping point by point gives one log line however many
            // points are left over.
            break;
        }
        // Only the coordinates are scaled: at a designScale of 2, x="100" becomes 200, while
        // trigger and radius are stored as read.
        RoutePoint point(attrFloat(element, "x", 0.0f, "route point") * designScale,
                         attrFloat(element, "y", 0.0f, "route point") * designScale);
        point.trigger = attrInt(element, "trigger", 0, "route point");
        point.radius = attrFloat(element, "radius", 0.0f, "route point");
        point.message = attrText(element, "message", "route point");
        point.dynamic = attrBool(element, "dynamic", false);
        lane.push_back(std::move(point));
    }
}

void LevelLoader::loadTowerPlaces(std::vector<TowerPlaseDef>& places, const pugi::xml_node& node, float designScale) {
    for (pugi::xml_node element : node.children()) {
        if (element.type() != pugi::node_element) continue;
        if (places.size() >= contentLimits::kMaxTowerPlaces) {
            bw::logf("towerplaces: more than [%zu] tower places, the rest are dropped", contentLimits::kMaxTowerPlaces);
            break;
        }
        TowerPlaseDef place;
        // As with route points, the scale applies to the position alone; rateRadius keeps the
        // value from the file.
        place.position = bw::Vec2(attrFloat(element, "x", 0.0f, "tower place") * designScale,
                                  attrFloat(element, "y", 0.0f, "tower place") * designScale);
        place.active = attrBool(element, "active", false);
        place.rateRadius = attrFloat(element, "radius", 1.0f, "tower place");
        place.name = attrText(element, "name", "tower place");
        places.push_back(std::move(place));
    }
}

// Keeps each unit's element for its later load and resolves its route now. A bad route never drops
// a unit: it is logged and unit.route stays empty. Only a missing name or the unit limit keeps a
// unit out of the list, and units skipped for lack of a name don't count toward that limit.
void LevelLoader::loadUnits(std::vector<LevelUnitDef>& units, const pugi::xml_node& node,
                            const std::map<int, TripleRoute>& routes) {
    for (pugi::xml_node element : node.children()) {
        if (element.type() != pugi::node_element) continue;
        if (units.size() >= contentLimits::kMaxLevelUnits) {
            bw::logf("units: more than [%zu] level units, the rest are dropped", contentLimits::kMaxLevelUnits);
            break;
        }
        LevelUnitDef unit;
        unit.name = attrText(element, "name", "level unit");
        unit.delay = attrFloat(element, "delay", 0.0f, "level unit");
        if (const pugi::xml_attribute route = element.attribute("routeindex")) {
            const char* text = route.value();
            // Negative numbers are refused because the index is stored unsigned, where -1 would
            // become a huge key.
            if (isIntegerText(text) && strToInt(text) >= 0)
                unit.routeIndex = static_cast<unsigned>(strToInt(text));
            else
                bw::logf("level unit [%s]: malformed routeindex [%s], the unit stands still", unit.name.c_str(), text);
        }
        if (const pugi::xml_attribute pos = element.attribute("pos")) unit.position = strToPoint(pos.value());

        // Level units name routes by key, unlike waves (which use positions).
        if (unit.routeIndex) {
            // The main lane is copied into the unit, and the left and right lanes aren't used.
            // routeIndex stays set even when the lookup fails, so an empty unit.route is the sign
            // of a unit that stands still.
            auto it = routes.find(static_cast<int>(*unit.routeIndex));
            if (it == routes.end())
                bw::logf("level unit [%s]: no route with index [%u], the unit stands still", unit.name.c_str(),
                         *unit.routeIndex);
            else if (it->second.main.empty())
                bw::logf("level unit [%s]: route [%u] has an empty main lane, the unit stands still",
                         unit.name.c_str(), *unit.routeIndex);
            else
                unit.route = it->second.main;
        }
        if (unit.name.empty()) bw::logf("level unit without a name at offset [%td] is skipped", element.offset_debug());
        // Both attributes must be read before this point. They are removed from the shared
        // document itself, so level.unitsNode no longer shows them either.
        element.remove_attribute("routeindex");
        element.remove_attribute("name");
        unit.element = element;
        if (!unit.name.empty()) units.push_back(std::move(unit));
    }
}

// Relies on std::map iterating in ascending key order. With keys 0, 2 and 5 the route with key 5
// lands at position 2, so a key equals its position only when the keys run from 0 without gaps.
std::vector<TripleRoute> LevelLoader::orderedRoutes(const std::map<int, TripleRoute>& routes) {
    std::vector<TripleRoute> ordered;
    ordered.reserve(routes.size());
    for (const auto& entry : routes) ordered.push_back(entry.second);
    return ordered;
}

// With a rate of 2 and a difficulty factor of 1.5, a normal game gets 3 and a hard game gets 2.
float LevelLoader::creepRate(const LevelData& level) {
    if (level.mode == GameMode::hard) return level.params.rate;
    return level.params.rate * Collection::shared().complexityLevel(level.levelIndex);
}

void LevelLoader::applyLevelCounters(const LevelData& level) {
    ScoreCounter& counters = ScoreCounter::shared();
    counters.setMoney(ScoreCounter::kBattleGold, level.params.startScore, false);
    counters.setMoney(ScoreCounter::kLives, level.params.healths, false);
}

unsigned LevelLoader::loadLevelWaves(const LevelData& level, WaveGenerator::Delegate* delegate) {
    WaveGenerator& waves = WaveGenerator::shared();
    // The session has to begin first, because that clears the generator; waves loaded before it
    // would be lost.
    const unsigned session = waves.beginSession(delegate);
    waves.setRate(creepRate(level));
    waves.load(level.wavesNode);
    return session;
}
