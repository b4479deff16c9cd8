#pragma once
// The quests of "ini/quests/tree.xml": which are waiting, which are offered now (passed
// level count reached, every prerequisite paid), and the notification the map listens to.
#include <list>
#include <map>
#include <string>

#include "core/Observer.h"
#include "core/Singlton.h"
#include "progression/Quest.h"

class QuestManager : public Singlton<QuestManager> {
public:
    static constexpr const char* kTreePath = "ini/quests/tree.xml";
    static constexpr const char* kFolder = "ini/quests/";

    // Reads the tree and every quest file, joins the user data's reset, then rebuilds.
    void onCreate();
    // Rebuilds the offered set and notifies.
    void dispatch() { rebuildQuests(); }
    void rebuildQuests();
    // The offered quests, complete ones first, each group by name.
    void getActiveQuests(std::list<QuestPtr>& out);
    // Forgets everything and reads the files and the (cleared) store again.
    void clear();

    const std::map<std::string, QuestPtr>& getPendingQuests() const { return pendingQuests; }
    const std::map<std::string, QuestPtr>& getActiveQuestsMap() const { return activeQuests; }

    Observer<QuestManager, void()> observer;

private:
    friend class Singlton<QuestManager>;
    QuestManager() = default;
    void load();

    std::map<std::string, QuestPtr> activeQuests;
    std::map<std::string, QuestPtr> pendingQuests;
    std::map<std::string, std::string> prerequisites;
    std::map<std::string, int> requiredLevels;
};
