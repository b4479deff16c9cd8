/*
 * Measures quest goals against the game's stored state. Each task takes its goal from XML in load,
 * then isComplite compares the current figure with it and progress reports both as unsigned
 * numbers. Most figures come from user data at each call, while the equipment task asks
 * TowerEquipment and keeps the result between the two calls. Only the gear task resets its
 * counters on activation; the others also count what was reached before.
 */
#include "progression/QuestTasks.h"

#include <algorithm>
#include <list>

#include "core/Convert.h"
#include "progression/GearItem.h"
#include "progression/TowerEquipment.h"
#include "storage/UserData.h"

namespace {

UserData& store() { return UserData::shared(); }

// A plain cast would turn a negative value into a huge count.
unsigned nonNegative(int v) { return v < 0 ? 0u : static_cast<unsigned>(v); }

// Empty parts are dropped, so "a,,b" gives two entries and an empty text gives none.
std::vector<std::string> commaList(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t comma = text.find(',', start);
        const std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!part.empty()) out.push_back(part);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

}  // namespace

// --- equipment ---------------------------------------------------------------------------

void QuestTaskEquipment::load(const pugi::xml_node& node) {
    towers = commaList(node.attribute("towers").as_string());
    for (const std::string& entry : commaList(node.attribute("gears").as_string())) {
        const size_t colon = entry.find(':');
        // Names and levels are parallel lists and must grow together: "ring:3" adds "ring" and 3,
        // while "ring" alone adds -1, which any level from 0 up satisfies.
        gearNames.push_back(entry.substr(0, colon));
        gearLevels.push_back(colon == std::string::npos ? -1 : strToInt(entry.substr(colon + 1)));
    }
}

bool QuestTaskEquipment::isComplite() {
    // Every gear is wanted on every tower, so 2 gears and 3 towers need 6 matches. If either list
    // is empty, 0 are needed and the task is complete.
    necessary = static_cast<unsigned>(gearNames.size() * towers.size());
    matches = 0;
    for (const std::string& tower : towers) {
        std::list<GearItemPtr> equipped;
        TowerEquipment::shared().getEquipment(tower, equipped);
        for (size_t j = 0; j < gearNames.size(); ++j) {
            for (const GearItemPtr& item : equipped) {
                if (item && item->getName() == gearNames[j] && item->getLevel() >= gearLevels[j]) ++matches;
            }
        }
    }
    return matches >= necessary;
}

void QuestTaskEquipment::progress(unsigned& complete, unsigned& needed) {
    // Returns what the last isComplite call counted, so that call must come first; before it both
    // numbers are 0.
    complete = matches;
    needed = necessary;
}

// --- tower upgrade -----------------------------------------------------------------------

void QuestTaskTowerUpgrade::load(const pugi::xml_node& node) {
    tower = node.attribute("tower").as_string();
    level = node.attribute("level").as_int(0);
}

// A tower without a stored level counts as 0, so a goal of 0 or a missing "level" is met at once.
bool QuestTaskTowerUpgrade::isComplite() { return store().get<int>("towermaxupgrade" + tower, 0) >= level; }

void QuestTaskTowerUpgrade::progress(unsigned& complete, unsigned& necessary) {
    // Not capped at the goal: a tower at 5 with a goal of 3 reports 5 of 3.
    complete = nonNegative(store().get<int>("towermaxupgrade" + tower, 0));
    necessary = nonNegative(level);
}

// --- lumberjack --------------------------------------------------------------------------

void QuestTaskLumberjack::load(const pugi::xml_node& node) { count = node.attribute("count").as_int(0); }

// A missing counter reads as 0, and a missing "count" makes the goal 0, which that already meets.
bool QuestTaskLumberjack::isComplite() { return store().get<int>(kCounterKey, 0) >= count; }

void QuestTaskLumberjack::progress(unsigned& complete, unsigned& necessary) {
    complete = nonNegative(store().get<int>(kCounterKey, 0));
    necessary = nonNegative(count);
}

// --- gear --------------------------------------------------------------------------------

void QuestTaskGear::load(const pugi::xml_node& node) {
    const std::string event = node.attribute("event").as_string();
    gearName = node.attribute("name").as_string();
    level = node.attribute("level").as_int(0);
    count = node.attribute("count").as_int(1);
    // The gear name is part of the key: event "find" with name "ring" counts under
    // "QuestTaskGearFindring". An event other than the two known ones is used as the key itself,
    // without the name.
    if (event == "find") counterKey = "QuestTaskGearFind" + gearName;
    else if (event == "upgrade") counterKey = "QuestTaskGearUpgrade" + gearName;
    else counterKey = event;
}

std::vector<std::string> QuestTaskGear::counterKeys() const {
    if (level <= 0) return {counterKey};
    std::vector<std::string> keys;
    // Higher levels count towards the goal too: level 7 gives the keys ending in 7, 8 and 9. A
    // level above 9 gives no keys, so the sum stays 0.
    for (int l = level; l <= 9; ++l) keys.push_back(counterKey + std::to_string(l));
    return keys;
}

int QuestTaskGear::sum() const {
    // Added up in a wider type because several int counters together could overflow; the clamp to
    // 0 through 1073741824 makes the cast back to int lossless.
    long long total = 0;
    for (const std::string& key : counterKeys()) total += store().get<int>(key, 0);
    return static_cast<int>(std::clamp<long long>(total, 0, 1 << 30));
}

void QuestTaskGear::onActivate() {
    // Only writes the zeros; Quest::onActive saves the store after all tasks have been reset.
    for (const std::string& key : counterKeys()) store().write(key, 0);
}

bool QuestTaskGear::isComplite() { return sum() >= count; }

void QuestTaskGear::progress(unsigned& complete, unsigned& necessary) {
    complete = nonNegative(sum());
    necessary = nonNegative(count);
}

// --- won levels --------------------------------------------------------------------------

void QuestTaskComliteLevels::load(const pugi::xml_node& node) {
    count = node.attribute("count").as_int(0);
    // Without the attribute a level needs 3 stars to count.
    stars = node.attribute("stars").as_int(3);
}

int QuestTaskComliteLevels::levelsWithStars() const {
    const int passed = store().level_getCountPassed();
    int n = 0;
    // Level indices start at 0, so the passed levels are 0 to passed - 1. With stars at 3, scores
    // of 3, 2 and 3 give 2.
    for (int i = 0; i < passed; ++i)
        if (store().level_getScoresByIndex(i, 0) >= stars) ++n;
    return n;
}

bool QuestTaskComliteLevels::isComplite() { return levelsWithStars() >= count; }

void QuestTaskComliteLevels::progress(unsigned& complete, unsigned& necessary) {
    // Counts afresh instead of relying on isComplite, so this task's two methods can be called in
    // either order.
    complete = nonNegative(levelsWithStars());
    necessary = nonNegative(count);
}
