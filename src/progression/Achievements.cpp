/*
 * Holds the achievements in a map by name and keeps their counters in step with the user data:
 * load reads them, process advances them and writes each change at once. A user data reset reaches
 * clear, which rebuilds the map from the file loaded last.
 */
#include "progression/Achievements.h"

#include <climits>

#include "core/Convert.h"
#include "storage/DataDoc.h"
#include "engine/Log.h"
#include "storage/UserData.h"
#include "storage/XmlName.h"

void Achievements::onCreate() {
    load();
    UserData::addResetHook("achievements", [] { Achievements::shared().clear(); }, UserData::kResetAchievements);
}

void Achievements::load(const std::string& file) {
    path = file;
    XmlDocPointer doc = loadDoc("", file);
    for (pugi::xml_node node : doc->document_element().children()) {
        if (node.type() != pugi::node_element) continue;
        Info info;
        const std::string name = node.attribute("name").value();
        if (!isXmlName(name))
            bw::logf("achievement name [%s] is not a valid user-data key; its progress is not saved", name.c_str());
        info.description = node.attribute("desc").value();
        info.event = node.attribute("event").value();
        info.award = node.attribute("award").as_int(0);
        info.goal = node.attribute("value").as_int(0);
        info.position = strToPoint(node.attribute("pos").value());
        const std::string icon = node.attribute("icon").value();
        if (!icon.empty()) info.icon = "images/achievements/" + icon;
        // A name that cannot be a key starts from 0 at every load.
        info.counter = isXmlName(name) ? UserData::shared().get<int>(name, 0) : 0;
        // A repeated name replaces the earlier entry.
        catalogue[name] = info;
    }
}

void Achievements::process(const std::string& event, int amount) {
    for (auto& [name, info] : catalogue) {
        // Finished entries are skipped, so completion is reported once; a goal of 0 is met from
        // the start and never reported.
        if (info.event != event || info.counter >= info.goal) continue;
        // Summed in a wider type, then clamped: 10 + 2147483647 would overflow an int and becomes
        // 2147483647.
        const long long next = static_cast<long long>(info.counter) + amount;
        info.counter = static_cast<int>(next > INT_MAX ? INT_MAX : next < INT_MIN ? INT_MIN : next);
        if (isXmlName(name)) UserData::shared().write(name, info.counter);
        // The handler runs inside the loop over the catalogue, so it must not call clear().
        if (info.counter >= info.goal && onComplete) onComplete(name);
    }
}

Achievements::Info Achievements::info(const std::string& name) const {
    auto it = catalogue.find(name);
    return it == catalogue.end() ? Info{} : it->second;
}

void Achievements::fetch(std::set<std::string>& names) const {
    for (const auto& entry : catalogue) names.insert(entry.first);
}

void Achievements::clear() {
    catalogue.clear();
    load(path);
}
