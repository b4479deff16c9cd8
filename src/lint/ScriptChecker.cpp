/*
 * Parses a player script and tests its orders against the level it plays and the tower catalogue.
 * The level number comes from the script's own name through levelOf, which claim also uses, so
 * check can count on a valid number for a claimed file. Without a readable map the orders are not
 * judged at all, since there are no places to compare them with.
 */
#include "lint/ScriptChecker.h"

#include <fstream>
#include <set>
#include <sstream>

#include <pugixml.hpp>

#include "battle/sim/SimScript.h"

namespace lint {

namespace {

int placesOfLevel(const Package& package, int level) {
    pugi::xml_document doc;
    const std::string path = package.fullPath("ini/maps/map" + std::to_string(level) + ".xml");
    // The -1 tells a map that cannot be read from one without tower places, which gives 0.
    if (path.empty() || !doc.load_file(path.c_str())) return -1;
    int places = 0;
    for (pugi::xml_node place : doc.document_element().child("towerplaces").children("place")) {
        (void)place;
        ++places;
    }
    return places;
}

std::set<std::string> towerKinds(const Package& package) {
    std::set<std::string> kinds;
    pugi::xml_document doc;
    const std::string path = package.fullPath("ini/towers.xml");
    if (path.empty() || !doc.load_file(path.c_str())) return kinds;
    for (pugi::xml_node tower : doc.document_element().children("tower")) kinds.insert(tower.attribute("name").value());
    return kinds;
}

bool takesPlace(SimAction::Kind kind) { return kind != SimAction::wave && kind != SimAction::hero; }

}  // namespace

int ScriptChecker::levelOf(const std::string& file) {
    const std::string prefix = "scripts/level";
    if (file.rfind(prefix, 0) != 0) return -1;
    size_t end = prefix.size();
    int level = 0;
    // Stops after six digits, so level stays at most 999999; a seventh digit lands in rest, which
    // then matches no ending. For scripts/level12_hard.txt end moves from 13 to 15, level becomes
    // 12 and rest is _hard.txt.
    while (end < file.size() && file[end] >= '0' && file[end] <= '9' && end - prefix.size() < 6)
        level = level * 10 + (file[end++] - '0');
    if (end == prefix.size()) return -1;
    const std::string rest = file.substr(end);
    return rest == ".txt" || rest == "_hard.txt" || rest == "_normal.txt" ? level : -1;
}

int ScriptChecker::claim(const Package&, const std::string& file) const { return levelOf(file) >= 0 ? 10 : -1; }

void ScriptChecker::check(const Package& package, const std::string& file, Report& report) {
    std::ifstream in(package.fullPath(file), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> errors;
    const SimScript script = parseSimScriptLines(text.str(), errors);
    // Lines that fail to parse do not stop the check; the actions the parser returned are still
    // judged below.
    for (const std::string& error : errors) report.add({file, "", error});
    const int level = levelOf(file);
    const int places = placesOfLevel(package, level);
    if (places < 0) {
        report.add({file, "", "plays level [" + std::to_string(level) + "], which the package does not have"});
        return;
    }
    // Empty when the catalogue cannot be read, and then every build order is reported.
    const std::set<std::string> kinds = towerKinds(package);
    for (const SimAction& action : script.actions) {
        const std::string where = "line " + std::to_string(action.line);
        // Places count from 0: with 5 places, 4 is the last one accepted.
        if (takesPlace(action.kind) && (action.place < 0 || action.place >= places))
            report.add({file, where,
                        "place [" + std::to_string(action.place) + "] is not one of the level's " +
                            std::to_string(places) + " tower places"});
        if (action.kind == SimAction::build && !kinds.count(action.tower))
            report.add({file, where, "tower [" + action.tower + "] is not in the tower catalogue"});
    }
}

}  // namespace lint
