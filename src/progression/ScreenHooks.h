#pragma once
// Where the map, the launch layer and the quests reach screens and services that other
// parts of the game provide: the analytics side, the tutorial, the inventory, the shops,
// the settings, the rating prompt, the daily award and the full-screen switch. Each hook
// does nothing until the part that owns it sets it, so the map works without them.
#include <functional>
#include <string>

#include "core/ParamCollection.h"
#include "engine/Ref.h"

class SmartScene;

struct ScreenHooks {
    // An analytics event: its name and parameters (the "event" key holds the name too).
    std::function<void(const std::string& event, const ParamCollection& params)> statistic;
    // A tutorial event ("map_enter", "quest_opendesc").
    std::function<void(const std::string& event)> tutorialEvent;
    // A gear award found no room: the inventory offers to grow.
    std::function<void()> expandInventory;
    // The garage (inventory scene), pushed from the map or the launch layer.
    std::function<void()> openInventory;
    // Layers pushed over `scene` as exclusive layers.
    std::function<void(SmartScene& scene)> openShopGear;
    std::function<void(SmartScene& scene, const std::string& path)> openItemShop;
    std::function<void(SmartScene& scene, const std::string& path)> openSettings;
    // `fromButton`: asked for by the player rather than offered on arrival. False when
    // nothing was pushed.
    std::function<bool(SmartScene& scene, bool fromButton)> openRateMe;
    std::function<bool(SmartScene& scene)> openDailyAward;
    std::function<void(SmartScene& scene)> openAchievements;
    // The window between full screen and a window; the pressed item is passed along.
    std::function<void(bw::Ref* sender)> toggleFullscreen;
    // The games service's leaderboard (or connecting to it).
    std::function<void()> openRecords;

    void send(const std::string& event, const ParamCollection& params) const {
        if (statistic) statistic(event, params);
    }
    void tutorial(const std::string& event) const {
        if (tutorialEvent) tutorialEvent(event);
    }
};

ScreenHooks& screenHooks();

// The analytics events of quests, in the shape the services expect.
void statisticQuestComplite(const std::string& quest);
void statisticQuestAward(const std::string& quest, int complitedOnLevel);
void statisticFileNotFound(const std::string& path);
