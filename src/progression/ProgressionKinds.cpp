#include "progression/ProgressionKinds.h"

#include "factory/Factory.h"
#include "progression/InventoryGearList.h"
#include "progression/MapScene.h"
#include "progression/ProgressionHooks.h"
#include "progression/QuestAwards.h"
#include "progression/QuestTasks.h"
#include "progression/UnitDetails.h"
#include "progression/UnitMenu.h"
#include "progression/WikiUnits.h"

void bookProgressionKinds(Factory& factory) {
    factory.book<QuestTaskEquipment>("equipment");
    factory.book<QuestTaskTowerUpgrade>("towerupgrade");
    factory.book<QuestTaskLumberjack>("lumberjack");
    factory.book<QuestTaskGear>("gear");
    factory.book<QuestTaskComliteLevels>("complitelevels");
    factory.book<QuestAward>("award");
    factory.book<QuestAwardGear>("awardgear");
    factory.bookScene("map", [] { return bw::IntrusivePtr<bw::Scene>(MapScene::create()); });
    // The inventory's panels.
    factory.book<InventoryGearList>("inventorygearlist");
    factory.book<UnitMenu>("unitmenu");
    factory.book<UnitDetails>("unitdetails");
    factory.book<WikiUnits>("wikiunits");
    // Registration is part of the start-up: the map's buttons reach these screens from then on.
    installProgressionScreenHooks();
}
