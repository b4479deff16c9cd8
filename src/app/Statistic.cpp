/*
 * Builds the analytics events of a battle and sends them through one path. The level functions
 * first ask whether anybody listens, fill a named parameter collection and give it to
 * mlStatistic::send, which adds the standard trio and hands the event to ServicePlugin. Once-only
 * events are guarded by marks in the user data, so they stay sent across launches as far as that
 * data is kept. Events accumulated from descriptions gather in mlStatistic until a push sends them
 * the same way.
 */
#include "app/Statistic.h"

#include <list>

#include "app/ServicePlugin.h"
#include "battle/LevelParams.h"
#include "core/Convert.h"
#include "scenes/EventStatisticAccumulate.h"
#include "storage/UserData.h"

namespace statistic {

namespace {

const char* modeName(GameMode mode) { return mode == GameMode::hard ? "hard" : "normal"; }

ParamCollection named(const std::string& name) {
    ParamCollection event;
    event["event"] = name;
    return event;
}

void send(ParamCollection event) { mlStatistic::shared().send(std::move(event)); }

// Nobody listening: nothing is put together, and no once-only event counts as sent.
bool listening() { return ServicePlugin::shared().isListening(); }

int replays(int levelIndex, GameMode mode) {
    return UserData::shared().level_getReplayCount(levelIndex, gameModeIndex(mode));
}

// A null `unitLevel` leaves "unit_level" out, as for a build. There is no listening check here
// because mlStatistic::send makes it.
void towerEvent(const std::string& name, const std::string& unitName, const int* unitLevel, int levelIndex,
                GameMode mode) {
    ParamCollection event = named(name);
    event["unit_name"] = unitName;
    if (unitLevel) event["unit_level"] = toStr(*unitLevel);
    event["level_index"] = toStr(levelIndex);
    event["level_gamemode"] = modeName(mode);
    send(std::move(event));
}

}  // namespace

// Sums stars and replays over every level that LevelParams lists, in both modes (index 0 and 1).
// Keys of the same names already in `event` are overwritten.
void fetchStandart(ParamCollection& event) {
    const UserData& user = UserData::shared();
    std::list<unsigned> levels;
    LevelParams::shared().fetch(levels);
    int stars = 0, replayCount = 0;
    for (unsigned level : levels) {
        const int index = static_cast<int>(level);
        for (int mode = 0; mode < 2; ++mode) {
            stars += user.level_getScoresByIndex(index, mode);
            replayCount += user.level_getReplayCount(index, mode);
        }
    }
    event["player_level"] = toStr(user.level_getCountPassed());
    event["total_stars"] = toStr(stars);
    event["total_level_replays"] = toStr(replayCount);
}

// The check also sets the mark, so call it only when the event is sent right after; a second call
// with the same key answers true.
bool alreadySended(const std::string& key) {
    const std::string stored = "stat_already_sended" + key;
    UserData& user = UserData::shared();
    if (user.get<bool>(stored, false)) return true;
    user.write(stored, true);
    return false;
}

void level_started(int levelIndex, GameMode mode) {
    if (!listening()) return;
    ParamCollection event = named("level_started");
    event["level_index"] = toStr(levelIndex);
    event["level_gamemode"] = modeName(mode);
    event["level_replay"] = toStr(replays(levelIndex, mode));
    send(std::move(event));
    if (!alreadySended("level_started_once_for_level_" + toStr(levelIndex))) {
        ParamCollection once = named("level_started_once_for_level");
        once["level_index"] = toStr(levelIndex);
        send(std::move(once));
    }
}

// Example: level 2 lost, then won in normal mode. The loss sends "level_firstrun_failed"; the win
// sends "level_finished_first" and "level_finished_once_for_level", but no first-run event, since
// the loss has used that mark.
void level_finished(int stars, int levelIndex, GameMode mode, bool first) {
    if (!listening()) return;
    const bool won = stars > 0;
    const std::string index = toStr(levelIndex);
    auto result = [&](const std::string& name) {
        ParamCollection event = named(name);
        event["level_index"] = index;
        event["level_stars"] = toStr(stars);
        return event;
    };
    if (!first) {
        ParamCollection event = result(won ? "level_finished" : "level_failed");
        event["level_replay"] = toStr(replays(levelIndex, mode));
        send(std::move(event));
        return;
    }
    if (!alreadySended("level_firstrun_" + index))
        send(result(won ? "level_firstrun_finished" : "level_firstrun_failed"));
    if (!won) return;
    // The mode is part of this key and absent from the next, so a later first win in hard mode
    // sends only this event.
    if (!alreadySended("level_finished_first_" + index + "_" + modeName(mode))) send(result("level_finished_first"));
    if (!alreadySended("level_finished_once_for_level_" + index)) send(result("level_finished_once_for_level"));
}

void level_towerBuild(const std::string& unitName, int levelIndex, GameMode mode) {
    towerEvent("level_tower_build", unitName, nullptr, levelIndex, mode);
}

void level_towerUpgrade(const std::string& unitName, int unitLevel, int levelIndex, GameMode mode) {
    towerEvent("level_tower_upgrade", unitName, &unitLevel, levelIndex, mode);
}

void level_towerSell(const std::string& unitName, int unitLevel, int levelIndex, GameMode mode) {
    towerEvent("level_tower_sell", unitName, &unitLevel, levelIndex, mode);
}

}  // namespace statistic

// The callback looks the singleton up at each call and holds no pointer to this object.
void mlStatistic::onCreate() {
    EventStatisticAccumulate::setService([](const std::string& name, const ParamCollection& params, bool push) {
        mlStatistic::shared().accumulate(name, params, push);
    });
}

// The listening check comes first because the trio walks through all levels.
void mlStatistic::send(ParamCollection event) {
    if (!ServicePlugin::shared().isListening()) return;
    statistic::fetchStandart(event);
    ServicePlugin::shared().sendEvent(event);
}

// A later value replaces an earlier one of the same key: {a=1}, then {a=2, b=3} with push sends
// a=2 and b=3. An empty name is ignored.
void mlStatistic::accumulate(const std::string& name, const ParamCollection& params, bool push) {
    if (name.empty()) return;
    ParamCollection& gathered = accumulated[name];
    for (const auto& [key, value] : params) gathered[key] = value;
    if (!push) return;
    // The parameters are moved out before the erase, which ends the life of `gathered`. The next
    // event of this name starts empty.
    ParamCollection event = std::move(gathered);
    accumulated.erase(name);
    event["event"] = name;
    send(std::move(event));
}
