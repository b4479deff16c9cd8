/*
 * Decides which quests are offered. load reads the tree into the pending map, with each quest's
 * prerequisites and required level beside it under the same name; rebuildQuests then derives the
 * active map from these and notifies the observer. The active map holds the same Quest objects as
 * the pending one, so a payment made through either is seen in both. load must run before
 * rebuildQuests, as onCreate and clear do.
 */
#include "progression/QuestManager.h"

#include <algorithm>
#include <vector>

#include "engine/Log.h"
#include "scenes/xmlLoader.h"
#include "storage/UserData.h"
#include "storage/XmlName.h"

void QuestManager::onCreate() {
    UserData::addResetHook("QuestManager", [] { QuestManager::shared().clear(); }, UserData::kResetQuests);
    load();
    rebuildQuests();
}

void QuestManager::load() {
    xmlLoader::XmlDoc doc = xmlLoader::getDoc(kTreePath);
    pugi::xml_node list = doc->document_element().first_child();
    while (list && list.type() != pugi::node_element) list = list.next_sibling();
    for (pugi::xml_node entry : list.children()) {
        if (entry.type() != pugi::node_element) continue;
        const std::string name = entry.attribute("name").as_string();
        // The name becomes part of user-data keys: one that is no element name cannot be saved.
        if (!isXmlName(name)) {
            bw::logf("quest tree: quest name [%s] cannot be a user-data key, skipped", name.c_str());
            continue;
        }
        auto quest = bw::make_intrusive<Quest>();
        quest->init(kFolder + name + ".xml", name);
        // Tested after init, which reads the paid flag. Of two entries with the same name the
        // first is kept.
        if (quest->isAwardRecieved() || pendingQuests.count(name)) continue;
        pendingQuests[name] = quest;
        prerequisites[name] = entry.attribute("after").as_string();
        // Without the attribute the level is 0, which holds nothing back.
        requiredLevels[name] = entry.attribute("level").as_int(0);
    }
}

void QuestManager::rebuildQuests() {
    activeQuests.clear();
    // Paid quests leave first, which is what frees the quests behind them. If B names A in
    // "after", B is blocked while A is pending and offered once A is erased.
    for (auto it = pendingQuests.begin(); it != pendingQuests.end();) {
        if (it->second->isAwardRecieved()) it = pendingQuests.erase(it);
        else ++it;
    }
    const int passed = UserData::shared().level_getCountPassed();
    for (auto& [name, quest] : pendingQuests) {
        if (passed < requiredLevels[name]) continue;
        bool blocked = false;
        const std::string& after = prerequisites[name];
        size_t start = 0;
        while (start <= after.size() && !blocked) {
            const size_t comma = after.find(',', start);
            const std::string before = after.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            auto waiting = pendingQuests.find(before);
            // Only a name still pending blocks; an empty part or a name not in the map does not.
            if (!before.empty() && waiting != pendingQuests.end() && !waiting->second->isAwardRecieved()) blocked = true;
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        if (blocked) continue;
        // Called at each rebuild, but it takes effect only at the quest's first activation.
        quest->onActive();
        activeQuests[name] = quest;
    }
    // Sent last, so listeners that ask for the active quests get the finished set.
    observer.pushevent();
}

void QuestManager::getActiveQuests(std::list<QuestPtr>& out) {
    out.clear();
    std::vector<std::pair<bool, QuestPtr>> ordered;
    // Completion is asked once per quest and stored in the pair, so the sort compares fixed
    // values.
    for (auto& [name, quest] : activeQuests) ordered.emplace_back(quest->isComplite(), quest);
    // The map is in name order already; a stable sort keeps it within each group.
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first && !b.first; });
    for (auto& entry : ordered) out.push_back(entry.second);
}

// Dropping the Quest objects matters, because each caches its paid flag and load does not replace
// a name still pending.
void QuestManager::clear() {
    activeQuests.clear();
    pendingQuests.clear();
    prerequisites.clear();
    requiredLevels.clear();
    load();
    rebuildQuests();
}
