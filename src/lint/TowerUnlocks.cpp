/*
 * Reports the towers that no level lets the player build. It first gathers, for the elements of
 * ini/levels.xml, the level's index and the kinds its map excludes in either mode, then tests each
 * named tower against that list.
 */
#include "lint/TowerUnlocks.h"

#include <algorithm>
#include <set>

#include "core/Convert.h"
#include "storage/DataDoc.h"

namespace lint {

namespace {

std::set<std::string> excluded(const pugi::xml_node& mode) {
    std::vector<std::string> names;
    split(names, mode.attribute("exclude").as_string(""), ',');
    std::set<std::string> out;
    // Empty names are left out, so an absent attribute excludes nothing.
    for (const std::string& name : names)
        if (!name.empty()) out.insert(name);
    return out;
}

}  // namespace

void checkTowerUnlocks(const std::string& file, Report& report) {
    XmlDocPointer towers = loadDoc("", file);
    const pugi::xml_node top = towers ? towers->document_element() : pugi::xml_node();
    if (!top) {
        report.add({file, "", "damaged tower catalogue"});
        return;
    }
    // Per level index, the kinds excluded in normal and in hard mode.
    struct Level {
        int index;
        std::set<std::string> normal, hard;
    };
    std::vector<Level> levels;
    XmlDocPointer catalogue = loadDoc("", "ini/levels.xml");
    const pugi::xml_node list = catalogue ? catalogue->document_element() : pugi::xml_node();
    for (pugi::xml_node element : list.children()) {
        if (element.type() != pugi::node_element) continue;
        Level level{element.attribute("index").as_int(0), {}, {}};
        XmlDocPointer map = loadDoc("", "ini/maps/map" + std::to_string(level.index) + ".xml");
        // A map that cannot be loaded leaves a null root, so its level excludes nothing.
        const pugi::xml_node root = map ? map->document_element() : pugi::xml_node();
        // A map without a normal element carries the exclusions on its root.
        const pugi::xml_node normal = root.child("normal") ? root.child("normal") : root;
        level.normal = excluded(normal);
        // Without a hard element the same kinds are excluded in both modes.
        level.hard = root.child("hard") ? excluded(root.child("hard")) : level.normal;
        levels.push_back(level);
    }
    for (pugi::xml_node tower : top.children("tower")) {
        const std::string name = tower.attribute("name").as_string("");
        if (name.empty()) continue;
        const int minlevel = strToInt(tower.child("minlevel").attribute("value").as_string("0"));
        // One mode of one level is enough. With minlevel 3 only indexes from 3 up count, and the
        // tower is reported when each of those levels excludes it in both modes. An empty level
        // list leaves every named tower reported.
        const bool somewhere = std::any_of(levels.begin(), levels.end(), [&](const Level& level) {
            return level.index >= minlevel && (!level.normal.count(name) || !level.hard.count(name));
        });
        if (!somewhere)
            report.add({file, "tower/" + name,
                        "no level unlocks this tower (minlevel " + std::to_string(minlevel) + ", " +
                            std::to_string(levels.size()) + " level(s))"});
    }
}

}  // namespace lint
