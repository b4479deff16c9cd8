/*
 * Judges unit descriptions from their XML alone and gathers problems as pairs of file and message,
 * so that one bad entry does not hide the next. For a whole package the files are collected,
 * sorted, parsed one by one and handed to a fresh Checker, and the tower catalogue is compared
 * with the disk last. A Checker first turns the machine's transitions into a table of source,
 * event and target; the machine check walks that table as a graph, while the other checks read the
 * XML directly.
 */
#include "battle/UnitDescriptionCheck.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>

#include "battle/ContentLimits.h"
#include "battle/WaveCheck.h"
#include "battle/XmlAttributes.h"
#include "battlescreen/ShootsEffects.h"
#include "core/Convert.h"

namespace {

const char* const kStates[] = {"sleep",      "cocking", "relaxation", "readyfire", "charging",
                               "waittarget", "move",    "stop",       "death"};
const char* const kEvents[] = {"seetarget", "ready", "charge", "notarget", "relax",
                               "sleep",     "move",  "stop",   "die"};

// The std::string operand makes the search compare characters rather than pointers. The match is
// exact, so a name in another case or with a stray space is unknown.
bool isState(const std::string& name) {
    return std::find(std::begin(kStates), std::end(kStates), name) != std::end(kStates);
}
bool isEvent(const std::string& name) {
    return std::find(std::begin(kEvents), std::end(kEvents), name) != std::end(kEvents);
}

// source -> event -> target; the first declaration of a pair wins, as in the machine.
using Transitions = std::map<std::string, std::map<std::string, std::string>>;

// Serves one description and one run. The node it keeps is only a handle into the parsed document,
// so that document must outlive the Checker; the issues own their strings and may outlive both.
class Checker {
public:
    Checker(const pugi::xml_node& root, const std::string& path) : _root(root), _path(path) {}

    // The transitions must be read first, because checkMachine works from _start and _transitions.
    // The collected issues are moved out at the end, which is why a Checker is not run twice.
    std::vector<UnitDescriptionIssue> run() {
        readTransitions();
        checkMachine();
        checkTowerFile();
        checkProjectile();
        checkNumbers();
        checkVelocity();
        checkEvents(_root);
        checkEffects(_root);
        return std::move(_issues);
    }

private:
    void issue(const std::string& message) { _issues.push_back({_path, message}); }

    // A hit effect text (the unit's "effect_on_shoot", a skill's "effect_description")
    // without a known "type" would show nothing.
    void checkEffects(const pugi::xml_node& element) {
        for (const char* name : {"effect_on_shoot", "effect_description"}) {
            const pugi::xml_attribute text = element.attribute(name);
            // An empty text means no effect.
            if (!text || !*text.as_string() || ShootsEffectsIsKnownType(ShootsEffectsType(text.as_string()))) continue;
            issue(std::string(name) + " [" + text.as_string() + "] has no known effect type");
        }
        // Descends through the whole tree, since skills carry their effect texts on nested
        // elements and not on the root.
        for (pugi::xml_node child : element.children())
            if (child.type() == pugi::node_element) checkEffects(child);
    }

    // The loader keeps a default for a malformed number (and logs it); the report names it.
    void checkNumbers() {
        // numberProblem answers with an empty string when there is nothing to report; otherwise
        // its text becomes the message, with the element's place put before it where the root is
        // not meant.
        for (const char* name : {"radius", "health", "velocity", "sectorangle"})
            if (std::string p = numberProblem(_root, name, false); !p.empty()) issue(p);
        for (const char* name : {"level", "maxlevel", "maxtargets", "lifecost"})
            if (std::string p = numberProblem(_root, name, true); !p.empty()) issue(p);
        // A missing child gives pugixml's null node, which has no children and no attributes, so a
        // description without a machine, mover or effects passes through these loops untouched.
        const pugi::xml_node params = _root.child("machine_unit").child("params");
        for (pugi::xml_node state : params.children()) {
            if (state.type() != pugi::node_element) continue;
            for (const char* name : {"delay", "duration"})
                if (std::string p = numberProblem(state, name, false); !p.empty())
                    issue("machine_unit/" + std::string(state.name()) + ": " + p);
            if (std::string p = numberProblem(state, "charge_volume", true); !p.empty())
                issue("machine_unit/" + std::string(state.name()) + ": " + p);
        }
        const pugi::xml_node thresold = _root.child("mover").child("params").child("thresold");
        if (std::string p = numberProblem(thresold, "value", false); !p.empty()) issue("mover/thresold: " + p);
        // Effect names are not listed here: whatever attributes stand under the two sides are
        // taken as numbers, so a new effect is covered without a change.
        for (const char* side : {"positive", "negative"})
            for (pugi::xml_attribute a : _root.child("effects").child(side).attributes())
                if (std::string p = numberProblem(_root.child("effects").child(side), a.name(), false); !p.empty())
                    issue(std::string("effects/") + side + ": " + p);
    }

    // A creep that does not move never reaches the end of its route, and a battle waits
    // for every creep to be gone.
    void checkVelocity() {
        if (std::string(_root.attribute("unittype").as_string()) != "creep") return;
        const pugi::xml_attribute velocity = _root.attribute("velocity");
        // An absent velocity is not reported; only a value written in the file is judged.
        if (!velocity) return;
        if (!numberProblem(_root, "velocity", false).empty()) return;  // reported as such
        // Written as a negated comparison so that 0, a negative value and a NaN all count as not
        // moving.
        if (!(strToFloat(velocity.value()) > 0))
            issue("creep velocity [" + std::string(velocity.value()) +
                  "] is not above 0: it never reaches the end of its route");
    }

    // Units made by events: a "createunit" list and a "wavegenerator" wave within the
    // limits, judged from the text.
    void checkEvents(const pugi::xml_node& root) {
        // Walked without recursion: nesting depth is the file's to choose.
        std::vector<pugi::xml_node> pending{root};
        while (!pending.empty()) {
            const pugi::xml_node node = pending.back();
            pending.pop_back();
            for (pugi::xml_node child : node.children()) {
                if (child.type() != pugi::node_element) continue;
                const std::string name = child.name();
                if (name == "createunit") {
                    std::vector<std::string> units;
                    split(units, child.attribute("units").value(), ',');
                    // Blank entries are not counted: "a, ,b" makes two units. The limit itself is
                    // still allowed, and only a larger count is reported.
                    size_t named = 0;
                    for (const std::string& unit : units)
                        if (unit.find_first_not_of(" \t\r\n") != std::string::npos) ++named;
                    if (named > contentLimits::kMaxUnitsPerEvent)
                        issue("createunit makes " + std::to_string(named) + " units, over the limit of " +
                              std::to_string(contentLimits::kMaxUnitsPerEvent));
                } else if (name == "wavegenerator") {
                    for (pugi::xml_node wave : child.children("wave")) {
                        // The call needs this counter, which starts at 0 for each wave; here only
                        // the returned problems are used.
                        size_t creeps = 0;
                        for (const std::string& problem : waveProblems(wave, creeps))
                            issue("wavegenerator: " + problem);
                    }
                    // The waves have been judged as a whole, so nothing below the generator is
                    // queued. A createunit element, by contrast, is queued like the rest and its
                    // children are visited too.
                    continue;
                }
                pending.push_back(child);
            }
        }
    }

    // The element's tag is the source state, its first attribute's name the event and that
    // attribute's value the target; further attributes are not read. A tag "move" with
    // stop="relaxation" thus leads from move to relaxation on stop.
    void readTransitions() {
        const pugi::xml_node machine = _root.child("machine_unit");
        _start = machine.attribute("start_state").as_string();
        if (_start.empty()) _start = "sleep";
        // An unknown start state is reported here once; checkMachine then gives up, having nowhere
        // to start from.
        if (!isState(_start)) issue("start state [" + _start + "] is no state");
        for (pugi::xml_node t : machine.child("transitions").children()) {
            if (t.type() != pugi::node_element) continue;
            const pugi::xml_attribute first = t.first_attribute();
            const std::string source = t.name();
            if (!first) {
                issue("transition from [" + source + "] names no event");
                continue;
            }
            const std::string event = first.name();
            const std::string target = first.value();
            bool usable = true;
            // Both ends are tested before the entry is dropped, so one transition with two wrong
            // names yields two messages.
            for (const std::string* name : {&source, &target}) {
                if (!isState(*name)) {
                    issue("transition names no state [" + *name + "]");
                    usable = false;
                }
            }
            // The hero's machine has one event more, which takes it out of its death.
            const bool heroEvent = event == "live" && std::string(_root.attribute("unittype").as_string()) == "hero";
            if (!isEvent(event) && !heroEvent) {
                issue("transition names no event [" + event + "]");
                usable = false;
            }
            // Only entries with known names enter the table, so the graph walks never meet an
            // unknown state. A rejected transition counts as absent and may cause a further issue
            // in checkMachine.
            if (usable) _transitions[source].emplace(event, target);
        }
    }

    // An empty result means that the state does not react to the event. It cannot be mistaken for
    // a target, because an empty name is no state and never gets into the table.
    std::string next(const std::string& state, const std::string& event) const {
        auto s = _transitions.find(state);
        if (s == _transitions.end()) return "";
        auto e = s->second.find(event);
        return e == s->second.end() ? "" : e->second;
    }

    // Follows transitions whatever their event. The result includes the start itself, and a state
    // is opened only when first seen, so cycles such as move to stop and back come to an end.
    std::set<std::string> reachableFrom(const std::string& start) const {
        std::set<std::string> seen{start};
        std::vector<std::string> open{start};
        while (!open.empty()) {
            const std::string state = open.back();
            open.pop_back();
            auto s = _transitions.find(state);
            if (s == _transitions.end()) continue;
            for (const auto& [event, target] : s->second)
                if (seen.insert(target).second) open.push_back(target);
        }
        return seen;
    }

    void checkMachine() {
        if (!isState(_start)) return;
        const bool projectile = std::string(_root.attribute("unittype").as_string()) == "bullet";
        for (const std::string& state : reachableFrom(_start)) {
            if (state == "death") continue;
            if (!reachableFrom(state).count("death")) {
                // Such a state would fail the stop and die test as well, so the loop moves on
                // after one message.
                issue("state [" + state + "] can never reach death");
                continue;
            }
            // The battle kills a unit by sending "stop" and then "die"; projectiles end
            // their flight themselves.
            if (projectile) continue;
            // A state that ignores "stop" stays where it is, so "die" is then looked up from that
            // same state. With move to stop on "stop" and stop to death on "die", move passes;
            // without the first transition, move needs its own "die" into death.
            std::string afterStop = next(state, "stop");
            if (afterStop.empty()) afterStop = state;
            if (next(afterStop, "die") != "death")
                issue("state [" + state + "] does not enter death on stop then die");
        }
        // The end of the death duration pushes "stop"; without a way out on it the unit is
        // never handed back to the battle.
        if (reachableFrom(_start).count("death") && next("death", "stop").empty())
            issue("state [death] cannot be left on stop");
    }

    void checkTowerFile() {
        const std::filesystem::path file(_path);
        if (file.parent_path().filename() != "towers") return;
        const std::string stem = file.stem().string();
        size_t digits = stem.size();
        while (digits > 0 && std::isdigit(static_cast<unsigned char>(stem[digits - 1]))) --digits;
        // The trailing digits are the level and the rest is the kind: "arrow12" splits into
        // "arrow" and "12". A stem of digits only, or one without digits, lacks a half and is
        // reported before any comparison.
        const std::string kind = stem.substr(0, digits);
        const std::string level = stem.substr(digits);
        if (kind.empty() || level.empty()) {
            issue("tower file name [" + stem + "] is not kind + level");
            return;
        }
        const std::string name = _root.attribute("name").as_string();
        if (name != kind) issue("tower name [" + name + "] does not match its file [" + kind + "]");
        const int fileLevel = strToInt(level);  // clamped: no overflow on long digit runs
        if (attrInt(_root, "level", 0, _path.c_str()) != fileLevel)
            issue("tower level [" + std::string(_root.attribute("level").as_string()) + "] does not match its file [" +
                  level + "]");
        if (std::string(_root.attribute("unittype").as_string()) != "tower")
            issue("tower file with unit type [" + std::string(_root.attribute("unittype").as_string()) + "]");
    }

    void checkProjectile() {
        if (std::string(_root.attribute("unittype").as_string()) != "bullet") return;
        if (attrInt(_root, "maxtargets", 0, _path.c_str()) != 0)
            issue("projectile takes targets [maxtargets=" + std::string(_root.attribute("maxtargets").as_string()) +
                  "]");
    }

    pugi::xml_node _root;
    // Serves as the file named in the issues and as the source of the tower's kind and level.
    std::string _path;
    std::string _start;
    Transitions _transitions;
    std::vector<UnitDescriptionIssue> _issues;
};

}  // namespace

std::vector<UnitDescriptionIssue> checkUnitDescription(const pugi::xml_node& root, const std::string& path) {
    return Checker(root, path).run();
}

std::vector<UnitDescriptionIssue> checkUnitDescriptions(const std::string& packageDir) {
    namespace fs = std::filesystem;
    std::vector<UnitDescriptionIssue> issues;
    const fs::path package(packageDir);
    const fs::path units = package / "ini" / "units";
    // With an error code the filesystem queries answer false for a missing path instead of
    // throwing.
    std::error_code error;
    if (!fs::is_directory(units, error)) {
        issues.push_back({"ini/units", "no unit descriptions"});
        // Without the units directory there is nothing to compare, so the catalogue check is left
        // out as well.
        return issues;
    }
    std::vector<fs::path> files;
    for (fs::recursive_directory_iterator it(units, error), end; it != end && !error; it.increment(error))
        if (it->is_regular_file() && it->path().extension() == ".xml") files.push_back(it->path());
    // Directory order is unspecified; sorting keeps the report the same from run to run.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        // Forward slashes on every platform, so messages and path checks do not depend on the
        // system's separator.
        const std::string relative = fs::relative(file, package).generic_string();
        pugi::xml_document doc;
        const pugi::xml_parse_result parsed = doc.load_file(file.c_str());
        if (!parsed || !doc.document_element()) {
            issues.push_back({relative, std::string("cannot be read [") + parsed.description() + "]"});
            continue;
        }
        for (UnitDescriptionIssue& found : checkUnitDescription(doc.document_element(), relative))
            issues.push_back(std::move(found));
    }

    for (UnitDescriptionIssue& found : checkTowerCatalogue(packageDir)) issues.push_back(std::move(found));
    return issues;
}

std::vector<UnitDescriptionIssue> checkTowerCatalogue(const std::string& packageDir) {
    namespace fs = std::filesystem;
    std::vector<UnitDescriptionIssue> issues;
    const fs::path package(packageDir);
    std::error_code error;
    // Every priced level of every tower kind needs its description.
    pugi::xml_document towers;
    const fs::path catalogue = package / "ini" / "towers.xml";
    if (!towers.load_file(catalogue.c_str())) return issues;
    for (pugi::xml_node tower : towers.document_element().children("tower")) {
        const std::string kind = tower.attribute("name").as_string();
        const std::string costs = tower.child("cost").attribute("value").as_string();
        // One price per level, separated by commas: "70,110,160" has two commas and so three
        // levels, while an empty list has none.
        const int levels = costs.empty() ? 0 : static_cast<int>(std::count(costs.begin(), costs.end(), ',')) + 1;
        // Levels count from 1 as in the file names, so three prices for "arrow" ask for arrow1.xml
        // to arrow3.xml.
        for (int level = 1; level <= levels; ++level) {
            const std::string file = "ini/units/towers/" + kind + std::to_string(level) + ".xml";
            if (!fs::is_regular_file(package / file, error))
                issues.push_back({"ini/towers.xml", "tower [" + kind + "] has no description [" + file + "]"});
        }
    }
    return issues;
}
