#include "battle/Collection.h"

#include <algorithm>
#include <string>

#include "battle/XmlAttributes.h"
#include "core/Convert.h"
#include "core/ParamCollection.h"
#include "engine/Log.h"
#include "storage/UserData.h"

void Collection::onCreate() {
    load();
    UserData::addResetHook("collection", [] { Collection::shared().reset(); });
}

void Collection::reset() { load(); }

void Collection::load() {
    _results.clear();
    const ParamCollection stored(UserData::shared().get_str(kKey, ""));
    for (const auto& [key, value] : stored) {
        if (!isIntegerText(key.c_str()) || !isIntegerText(value.c_str())) {
            bw::logf("Collection: malformed level result [%s:%s] skipped", key.c_str(), value.c_str());
            continue;
        }
        _results[strToInt(key)] = strToInt(value);
    }
}

void Collection::store() {
    ParamCollection stored;
    for (const auto& [level, value] : _results) stored[std::to_string(level)] = std::to_string(value);
    UserData::shared().write(kKey, stored.string());
}

void Collection::levelResult(int levelIndex, int value) {
    auto it = _results.find(levelIndex);
    if (it == _results.end())
        _results[levelIndex] = value;
    else
        it->second = std::max(it->second, value);
    store();
}

int Collection::result(int levelIndex) const {
    auto it = _results.find(levelIndex);
    return it == _results.end() ? 0 : it->second;
}

float Collection::complexityLevel(int levelIndex) {
    UserData& user = UserData::shared();
    const int passed = user.level_getCountPassed();
    if (passed <= 0) return 1.0f;
    // The average result over the passed levels, against 2.5 stars, never below 0.9.
    // Summed over the stored results: the count of passed levels comes from the save and
    // may be huge, and a level without a result adds 0.
    long long sum = 0;
    for (auto it = _results.lower_bound(0); it != _results.end() && it->first < passed; ++it) sum += it->second;
    float factor = static_cast<float>(sum) / (static_cast<float>(passed) * 2.5f);
    if (!(factor > 0.9f)) factor = 0.9f;
    // On the first level not yet passed, every further attempt eases it, down to half.
    if (levelIndex == passed) {
        const int replays = user.level_getReplayCountSmart(levelIndex, 0);
        const long long t = std::clamp<long long>(21LL - replays, 10, 20);
        factor = factor * static_cast<float>(t) / 20.0f;
        if (!(factor > 0.85f)) factor = 0.85f;
    }
    return factor;
}
