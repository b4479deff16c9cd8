/*
 * Registers the progression code with the factory at start-up: quest tasks, quest awards and
 * inventory panels under their type names, and the map as a scene. It then installs the screen
 * hooks and books, against the paths of description files, the callback names their screens offer.
 * A screen that gains a callback needs the name added to its list here or to its own
 * callbackNames.
 */
#include "progression/ProgressionKinds.h"

#include "factory/Factory.h"
#include "progression/ChestIcon.h"
#include "progression/EveryDayAward.h"
#include "progression/InventoryGearList.h"
#include "progression/InventoryLayer.h"
#include "progression/LaunchGameLayer.h"
#include "progression/MapLayer.h"
#include "progression/MapScene.h"
#include "progression/ProgressionHooks.h"
#include "progression/QuestAwards.h"
#include "progression/QuestIcon.h"
#include "progression/QuestTasks.h"
#include "progression/ShopGear.h"
#include "progression/UnitDetails.h"
#include "progression/UnitMenu.h"
#include "progression/WikiUnits.h"
#include "scenes/CallbackContracts.h"
#include "scenes/DialogConfirm.h"
#include "scenes/NodeExtKinds.h"

void bookProgressionKinds(Factory& factory) {
    factory.book<QuestTaskEquipment>("equipment");
    factory.book<QuestTaskTowerUpgrade>("towerupgrade");
    factory.book<QuestTaskLumberjack>("lumberjack");
    factory.book<QuestTaskGear>("gear");
    factory.book<QuestTaskComliteLevels>("complitelevels");
    factory.book<QuestAward>("award");
    factory.book<QuestAwardGear>("awardgear");
    // The lambda builds a new MapScene at each call and passes on the empty pointer that
    // MapScene::create gives when the map layer can't be set up.
    factory.bookScene("map", [] { return bw::IntrusivePtr<bw::Scene>(MapScene::create()); });
    // The inventory's panels.
    factory.book<InventoryGearList>("inventorygearlist");
    factory.book<UnitMenu>("unitmenu");
    factory.book<UnitDetails>("unitdetails");
    factory.book<WikiUnits>("wikiunits");
    // Registration is part of the start-up: the map's buttons reach these screens from then on.
    installProgressionScreenHooks();
    // Descriptions the screens load into themselves, with the callback names they offer.
    MapLayer::bookCallbackContracts();
    QuestIcon::bookCallbackContracts();
    callbackContracts::book(LaunchGameLayer::kPath, LaunchGameLayer::callbackNames());
    callbackContracts::book(InventoryLayer::kExpandRequestDialog, DialogConfirm::callbackNames());
    // The screens between battles, each loading its description into itself.
    const CallbackNames& layer = LayerExt::callbackNames();
    // join puts the screen's own names together with LayerExt's, since the description may use
    // either.
    callbackContracts::book(InventoryLayer::kDescription,
                            callbackContracts::join({"sell", "upgrade", "unitinfo", "rate", "showdialogs", "dispatchkey"}, layer));
    callbackContracts::book("ini/inventory/unititem.xml", callbackContracts::join({"selectunit"}, layer));
    callbackContracts::book(EveryDayAward::kDescription, callbackContracts::join({"get"}, layer));
    // Unlike the layers around it, this one is booked with its own name alone, without LayerExt's,
    // and as Built::Around.
    callbackContracts::book(ChestIcon::kDescription, {"open"}, callbackContracts::Built::Around);
    callbackContracts::book(ShopGear::kDescription, callbackContracts::join({"buy:"}, layer));
    // One set of names, DialogConfirm's, serves all these dialogs; one that needs a further
    // callback has to leave this list and get its own booking.
    for (const char* dialog : {"ini/inventory/dialog_expandinventory.xml", "ini/inventory/dialog_attachgear.xml",
                               "ini/inventory/dialog_extractgear.xml", "ini/inventory/dialog_upgradegear.xml",
                               "ini/inventory/dialog_sellgear.xml", "ini/inventory/dialog_ratetime.xml",
                               "ini/dialogs/dialog_buygear.xml", "ini/dialogs/dialog_failupgrade_gears.xml",
                               "ini/dialogs/dialog_lackscores.xml"})
        callbackContracts::book(dialog, DialogConfirm::callbackNames());
    // The path is spelled out here and again as kRateMe in ProgressionHooks.cpp. The two must stay
    // equal, or the names are booked for a file the prompt doesn't load.
    callbackContracts::book("ini/dialogs/rateme.xml", callbackContracts::join({"rate", "later", "never"}, layer));
}
