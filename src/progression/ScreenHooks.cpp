/*
 * Holds the one set of hooks, created on the first call to screenHooks(), and builds the analytics
 * events. The statistic functions pass their values to sendEvent(), which puts them beside the
 * event's name in one collection and sends it through the hook.
 */
#include "progression/ScreenHooks.h"

#include <utility>
#include <vector>

ScreenHooks& screenHooks() {
    static ScreenHooks hooks;
    return hooks;
}

namespace {

void sendEvent(const std::string& name, const std::vector<std::pair<std::string, std::string>>& values) {
    ParamCollection params;
    params["event"] = name;
    for (const auto& [key, value] : values) params[key] = value;
    screenHooks().send(name, params);
}

}  // namespace

void statisticQuestComplite(const std::string& quest) { sendEvent("quest_complite", {{"quest", quest}}); }

void statisticQuestAward(const std::string& quest, int complitedOnLevel) {
    sendEvent("quest_award", {{"quest", quest}, {"quest_complited_onlevel", std::to_string(complitedOnLevel)}});
}

void statisticFileNotFound(const std::string& path) { sendEvent("error_filenotfound", {{"path", path}}); }
