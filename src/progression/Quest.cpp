/*
 * Loads one quest from its XML file and carries it through three stored stages: activated,
 * complete, paid. init builds the tasks and awards through the factory, onActive opens the quest,
 * isComplite polls the tasks, and award pays the list. The stages live in the shared user data
 * under a key prefix plus the quest's name, so objects with the same name share them. isComplite
 * returns false until onActive has run, and award does not test completion itself, so its caller
 * decides when to offer it.
 */
#include "progression/Quest.h"

#include "core/Convert.h"
#include "engine/Log.h"
#include "factory/Factory.h"
#include "progression/ScreenHooks.h"
#include "scenes/xmlLoader.h"
#include "storage/UserData.h"

namespace {

UserData& store() { return UserData::shared(); }

// Builds the child's "type" through the factory; null for an unknown type or another class.
template <class T>
IntrusivePtr<T> buildPart(const pugi::xml_node& child, const std::string& quest) {
    const std::string type = child.attribute("type").as_string();
    IntrusivePtr<T> part = Factory::shared().build<T>(type);
    if (!part) bw::logf("quest [%s]: [%s] is no %s type, skipped", quest.c_str(), type.c_str(), child.name());
    return part;
}

}  // namespace

bool Quest::init(const std::string& path, const std::string& questName) {
    name = questName;
    xmlLoader::XmlDoc doc = xmlLoader::getDoc(path);
    // The quest is the first element below the root; comments and text before it are skipped. If
    // there is none, the null node yields no children and default attributes, so the rest of init
    // still runs.
    pugi::xml_node quest = doc->document_element().first_child();
    while (quest && quest.type() != pugi::node_element) quest = quest.next_sibling();
    for (pugi::xml_node child : quest.children()) {
        if (child.type() != pugi::node_element) continue;
        const std::string tag = child.name();
        if (tag == "task") {
            if (auto task = buildPart<QuestTask>(child, name)) {
                task->load(child);
                tasks.push_back(task);
            }
        } else if (tag == "award") {
            if (auto prize = buildPart<QuestAward>(child, name)) {
                prize->load(child);
                // File order matters: getAwardValue and the icon list address awards by position.
                awards.push_back(prize);
            }
        }
    }
    iconPath = quest.attribute("iconpath").as_string();
    descriptionPath = quest.attribute("descpath").as_string();
    awardIcons = quest.attribute("awardsicons").as_string();
    caption = quest.attribute("caption").as_string();
    description = quest.attribute("desc").as_string();
    character = quest.attribute("character").as_string();
    pugi::xml_attribute show = quest.attribute("showprogress");
    isShowProgress = show ? strToBool(show.as_string()) : true;
    awardReceived = store().get<bool>(kKeyAwardRecieved + name, false);
    return true;
}

bool Quest::isWasActivated() const { return store().get<bool>(kKeyActivated + name, false); }

void Quest::onActive() {
    // Later calls stop here, so counters gathered since the first activation are not reset again
    // after a restart.
    if (isWasActivated()) return;
    store().write(kKeyActivated + name, true);
    for (const auto& task : tasks) task->onActivate();
    // One save after the loop stores the activated flag together with the counters the tasks have
    // just reset.
    store().save();
}

bool Quest::isComplite() {
    if (!isWasActivated()) return false;
    progressComplite = 0;
    progressNeccessary = 0;
    bool complete = true;
    // The loop does not stop at the first unfinished task, because the totals must cover them all:
    // tasks at 2 of 5 and 3 of 3 give 5 of 8. A quest without tasks is complete once activated.
    for (const auto& task : tasks) {
        // Must come before progress(): the equipment task computes there the numbers that
        // progress() returns.
        if (!task->isComplite()) complete = false;
        unsigned a = 0, n = 0;
        task->progress(a, n);
        progressComplite += a;
        progressNeccessary += n;
    }
    if (!complete) return false;
    // The stored key lets the completion statistic go out once, although this method is called
    // repeatedly.
    if (!store().get<bool>(kKeyComplited + name, false)) {
        store().write(kKeyComplited + name, true);
        statisticQuestComplite(name);
    }
    if (store().get<int>(kKeyComplitedOnLevel + name, 0) == 0)
        store().write(kKeyComplitedOnLevel + name, store().level_getCountPassed());
    return true;
}

bool Quest::award() {
    // Paid already, in this run or (for a second object of the same name) in the store.
    if (awardReceived || store().get<bool>(kKeyAwardRecieved + name, false)) {
        awardReceived = true;
        return true;
    }
    // A failing award does not stop the later ones from being tried, but the paid flag needs all
    // of them to succeed.
    bool all = true;
    for (const auto& prize : awards)
        if (!prize->apply()) all = false;
    if (all) {
        store().write(kKeyAwardRecieved + name, true);
        if (!store().save())
            bw::logf("quest [%s]: the award is paid but could not be saved; it is offered again after a restart",
                     name.c_str());
        awardReceived = true;
    }
    statisticQuestAward(name, store().get<int>(kKeyComplitedOnLevel + name, 0));
    return awardReceived;
}

int Quest::getAwardValue(size_t index) const {
    if (index >= awards.size()) {
        bw::logf("quest [%s]: no award [%zu]", name.c_str(), index);
        return 0;
    }
    auto it = awards.begin();
    std::advance(it, static_cast<long>(index));
    return (*it)->getValue();
}
