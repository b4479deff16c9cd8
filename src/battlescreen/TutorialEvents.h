/*
 * Holds the event names that screens pass to the tutorial manager. The manager looks them up by
 * exact text among the element names under "run" and "close" in its file, so a changed string here
 * needs the same change there, or its pages no longer react.
 */
#pragma once
// Names of the events the screens announce to the tutorial.
#include <string>

inline constexpr const char* EventLevelStart = "level_start";
inline constexpr const char* EventLevelFinished = "level_finished";
inline constexpr const char* EventLevelStatisticDidShow = "level_stat_didshow";
inline constexpr const char* EventHystoryEnd1 = "theend1";
inline constexpr const char* EventHystoryEnd2 = "theend2";
inline constexpr const char* EventDecorationActivated = "decaration_activated";
inline constexpr const char* EventMapEnter = "map_enter";
inline constexpr const char* EventQuestOpenDescription = "quest_opendesc";
inline constexpr const char* EventInventoryDidOpened = "inventory_didopened";
inline constexpr const char* EventInventoryUnitSelected = "inventory_unitselected";
inline constexpr const char* EventInventoryGearSelected = "inventory_gearselected";
inline constexpr const char* EventInventoryGearAttached = "inventory_gearattached";
inline constexpr const char* EventInventoryGearUpgraded = "inventory_gearupgraded";

// Adds the level index to the plain name, so a page can wait for one level: index 3 gives
// "level_start_3".
inline std::string EventLevelStartI(int index) { return std::string(EventLevelStart) + "_" + std::to_string(index); }
inline std::string EventLevelFinishedI(int index) {
    return std::string(EventLevelFinished) + "_" + std::to_string(index);
}
