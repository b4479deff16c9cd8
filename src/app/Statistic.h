#pragma once
// Analytics events the game sends: each is a parameter collection whose "event" holds the
// name, completed with the standard trio (passed levels, stars, replays) and handed to
// the analytics façade. The quests (statisticQuestComplite, statisticQuestAward) and the
// item, inventory, shop and story screens build theirs the same way and reach send()
// through their screen hooks.
#include <map>
#include <string>

#include "battle/GameMode.h"
#include "core/ParamCollection.h"
#include "core/Singlton.h"

namespace statistic {

// "player_level", "total_stars" and "total_level_replays" as decimal text.
void fetchStandart(ParamCollection& event);
// Reads the user-data boolean "stat_already_sended" + key; when it is false it writes
// true and answers false (send now), otherwise true (sent before: send nothing).
bool alreadySended(const std::string& key);

// The first wave of a battle started (and, once per level, "level_started_once_for_level").
void level_started(int levelIndex, GameMode mode);
// A battle ended. Called twice by the board: `first` false sends "level_finished" or
// "level_failed"; `first` true sends the first-time events of the level, each once:
// "level_firstrun_finished" / "level_firstrun_failed" for its very first result,
// "level_finished_first" for its first win in this mode and
// "level_finished_once_for_level" for its first win in any mode.
void level_finished(int stars, int levelIndex, GameMode mode, bool first);
void level_towerBuild(const std::string& unitName, int levelIndex, GameMode mode);
void level_towerUpgrade(const std::string& unitName, int unitLevel, int levelIndex, GameMode mode);
void level_towerSell(const std::string& unitName, int unitLevel, int levelIndex, GameMode mode);

}  // namespace statistic

// Sends events and keeps the ones that descriptions accumulate ("statistic_accumulate"):
// their parameters gather under the event's name until one arrives with "push".
class mlStatistic : public Singlton<mlStatistic> {
public:
    void onCreate();
    // Adds the standard trio and hands the event on.
    void send(ParamCollection event);
    void accumulate(const std::string& name, const ParamCollection& params, bool push);
    const std::map<std::string, ParamCollection>& getAccumulated() const { return accumulated; }

private:
    friend class Singlton<mlStatistic>;
    mlStatistic() = default;
    std::map<std::string, ParamCollection> accumulated;
};
