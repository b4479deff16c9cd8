#include "progression/ProgressionKinds.h"

#include "factory/Factory.h"
#include "progression/InventoryLayer.h"
#include "progression/LaunchGameLayer.h"
#include "progression/MapLayer.h"
#include "progression/MapScene.h"
#include "progression/QuestIcon.h"
#include "progression/QuestAwards.h"
#include "progression/QuestTasks.h"
#include "scenes/DialogConfirm.h"

void bookProgressionKinds(Factory& factory) {
    factory.book<QuestTaskEquipment>("equipment");
    factory.book<QuestTaskTowerUpgrade>("towerupgrade");
    factory.book<QuestTaskLumberjack>("lumberjack");
    factory.book<QuestTaskGear>("gear");
    factory.book<QuestTaskComliteLevels>("complitelevels");
    factory.book<QuestAward>("award");
    factory.book<QuestAwardGear>("awardgear");
    factory.bookScene("map", [] { return bw::IntrusivePtr<bw::Scene>(MapScene::create()); });
    // Descriptions the screens load into themselves, with the callback names they offer.
    MapLayer::bookCallbackContracts();
    QuestIcon::bookCallbackContracts();
    callbackContracts::book(LaunchGameLayer::kPath, LaunchGameLayer::callbackNames());
    callbackContracts::book(InventoryLayer::kExpandRequestDialog, DialogConfirm::callbackNames());
}
