/*
 * Builds records, counters and the progress reset on top of the generic key and value store.
 * Getters read the document and setters write to it, so no progress is cached here and changes
 * reach the disk only with a save. Subsystems that hold derived state register hooks, which
 * clear() runs once it has swapped in an empty document.
 */
#include "storage/UserData.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace {

struct ResetHook {
    std::string name;
    std::function<void()> hook;
    int order;
    unsigned sequence;
};

std::vector<ResetHook>& resetHooks() {
    static std::vector<ResetHook> hooks;
    return hooks;
}

int clampToInt(long long v) { return static_cast<int>(std::clamp<long long>(v, 0, INT_MAX)); }

}  // namespace

bool UserData::save() {
    // Has to precede the base save, which writes the document out as it stands.
    write(k::user::Version, 2);
    return mlUserData::save();
}

int UserData::version() const { return get<int>(k::user::Version, 1); }

int UserData::records_total() const { return get<int>(k::user::TotalScores, 0); }

int UserData::records_setByLevel(int N, int scores) {
    const std::string key = k::user::LevelScores + toStr(N);
    const int best = std::max(get<int>(key, 0), scores);
    write(key, best);
    long long total = 0;
    const int passed = level_getCountPassed();
    // Sums levels 0 to passed inclusive: with 2 passed, levels 0, 1 and 2 count, while a score
    // kept for level 5 stays out of the total.
    for (int i = 0; i <= passed; ++i) total += get<int>(k::user::LevelScores + toStr(i), 0);
    write(k::user::TotalScores, static_cast<int>(std::clamp<long long>(total, INT_MIN, INT_MAX)));
    return best;
}

int UserData::tower_upgradeLevel(const std::string& name) const {
    // Asked for every unit made, projectiles included: the key is put together in a kept buffer.
    static std::string key;
    key.assign("tower_upgrade_level").append(name);
    return get<int>(key, 0);
}

void UserData::tower_upgradeLevel(const std::string& name, int level) { write("tower_upgrade_level" + name, level); }

int UserData::bonusitem_count(const std::string& name) const { return get<int>("bonusitem" + name, 0); }

int UserData::bonusitem_add(const std::string& name, int n) {
    // Widened before adding so that the sum cannot overflow int: INT_MAX plus 1 is clamped back to
    // INT_MAX.
    const int count = clampToInt(static_cast<long long>(bonusitem_count(name)) + n);
    write("bonusitem" + name, count);
    return count;
}

int UserData::bonusitem_sub(const std::string& name, int n) {
    const int count = clampToInt(static_cast<long long>(bonusitem_count(name)) - n);
    write("bonusitem" + name, count);
    return count;
}

void UserData::clear() {
    // Opening first settles the save policy from the files. open() does nothing once a document
    // exists, so installing the new one beforehand would leave the policy at its defaults.
    __userdata::open();
    auto doc = std::make_shared<pugi::xml_document>();
    ensureRootAndDevice(*doc, __userdata::phoneID());
    __userdata::Doc() = doc;

    // A copy: a hook may register or remove hooks while the reset runs.
    std::vector<ResetHook> hooks = resetHooks();
    std::stable_sort(hooks.begin(), hooks.end(), [](const ResetHook& a, const ResetHook& b) {
        return a.order != b.order ? a.order < b.order : a.sequence < b.sequence;
    });
    for (const auto& h : hooks)
        if (h.hook) h.hook();
}

void UserData::addResetHook(const std::string& name, std::function<void()> hook, int order) {
    static unsigned sequence = 0;
    // Removing first keeps names unique. The replacement gets a new sequence number, so it runs
    // after the hooks of equal order already registered.
    removeResetHook(name);
    resetHooks().push_back(ResetHook{name, std::move(hook), order, ++sequence});
}

void UserData::removeResetHook(const std::string& name) {
    auto& hooks = resetHooks();
    hooks.erase(std::remove_if(hooks.begin(), hooks.end(), [&](const ResetHook& h) { return h.name == name; }),
                hooks.end());
}
