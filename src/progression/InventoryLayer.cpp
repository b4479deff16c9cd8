/*
 * Runs the inventory screen: it finds the parts named in the description, connects them by
 * observers and answers the buttons for selling, merging, rating and information. A selected gear
 * flows from the list to this layer, which sets prices and buttons, and on to the unit details.
 * Every change in InventoryGear comes back as a new counter text, a rebuilt list and refreshed
 * details. The observers hold plain pointers to the layer, so they are connected only between
 * subscribe and unsubscribe. Expanding the capacity needs no open screen, as it works on the
 * shared inventory and gold alone.
 */
#include "progression/InventoryLayer.h"

#include "battle/ScoreCounter.h"
#include "battle/mlTowersInfo.h"
#include "core/Convert.h"
#include "core/FileLog.h"
#include "core/NodePath.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "progression/GearIcon.h"
#include "progression/GearsBase.h"
#include "progression/InventoryGear.h"
#include "progression/InventoryGearList.h"
#include "progression/LackOfGold.h"
#include "progression/ScreenHelpers.h"
#include "progression/ScreenHooks.h"
#include "progression/UnitDetails.h"
#include "progression/UnitMenu.h"
#include "scenes/SmartScene.h"
#include "scenes/xmlLoader.h"

namespace {
void inventoryEvent(const std::string& event) { screenHooks().tutorial(event); }
}  // namespace

IntrusivePtr<InventoryLayer> InventoryLayer::create(const std::string& path) {
    auto layer = bw::make_intrusive<InventoryLayer>();
    if (!layer->init(path)) return nullptr;
    return layer;
}

// The observers captured this layer's pointer and must not outlive it. After onExit the call does
// nothing.
InventoryLayer::~InventoryLayer() { unsubscribe(); }

bool InventoryLayer::init(const std::string& path) {
    if (!LayerExt::init()) return false;
    load(path);
    gearList = dynamic_cast<InventoryGearList*>(getChildByPath("gearlist"));
    unitMenu = dynamic_cast<UnitMenu*>(getChildByPath("unitlist"));
    unitDetails = dynamic_cast<UnitDetails*>(getChildByPath("unitdetails"));
    sellButton = dynamic_cast<mlMenuItem*>(getChildByPath("gearbuttonsmenu/sell"));
    upgradeButton = dynamic_cast<mlMenuItem*>(getChildByPath("gearbuttonsmenu/upgrade"));
    // A description cannot reach into a button's picture: the cost labels are the buttons' own.
    sellCostLabel = dynamic_cast<bw::Label*>(getChildByPath("gearbuttonsmenu/sell/cost"));
    upgradeCostLabel = dynamic_cast<bw::Label*>(getChildByPath("gearbuttonsmenu/upgrade/cost"));
    counterLabel = dynamic_cast<bw::Label*>(getChildByPath("inventorycounter/value"));
    // One missing part refuses the whole screen, before anything is subscribed. The other methods
    // can therefore use these members without checking them.
    const std::pair<const char*, bool> parts[] = {
        {"gearlist", gearList != nullptr}, {"unitlist", unitMenu != nullptr}, {"unitdetails", unitDetails != nullptr},
        {"gearbuttonsmenu/sell", sellButton != nullptr}, {"gearbuttonsmenu/upgrade", upgradeButton != nullptr},
        {"gearbuttonsmenu/sell/cost", sellCostLabel != nullptr},
        {"gearbuttonsmenu/upgrade/cost", upgradeCostLabel != nullptr},
        {"inventorycounter/value", counterLabel != nullptr}};
    for (const auto& [name, found] : parts) {
        if (found) continue;
        bw::logf("inventory [%s] has no node [%s], the screen does not open", path.c_str(), name);
        return false;
    }
    std::list<std::string> towers;
    mlTowersInfo::shared().fetch(towers);
    for (const std::string& name : towers) unitMenu->addUnit(name);

    unitDetails->setInventoryLayer(this);
    unitDetails->onLoadFinished();
    // Must come before onLoadFinished, because the list gives free places their expand action only
    // when it knows the layer.
    gearList->setInventoryLayer(this);
    // Building the list selects a gear at once, so the observers have to be in place first;
    // otherwise prices and buttons would miss that selection.
    subscribe();
    gearList->onLoadFinished();
    onChangeGearsList();
    // Comes after the gear selection, so the information button of a newly opened screen leads to
    // the first tower and not to the gear.
    if (!towers.empty()) unitMenu->select(towers.front());
    inventoryEvent("inventory_didopened");
    return true;
}

void InventoryLayer::subscribe() {
    // The flag makes a second call harmless, as init and onEnter both lead here.
    if (subscribed) return;
    subscribed = true;
    const int64_t key = extensionId();
    unitMenu->selectObservers.add(key, [this](const std::string& name) {
        unitDetails->onSelectUnit(name);
        onSelectUnit(name);
    });
    gearList->selectObservers.add(key, [this](const GearItemPtr& gear, int count) {
        onSelectGear(gear, count);
        unitDetails->onSelectGear(gear, count);
    });
    gearList->pullObservers.add(key, [this](const GearItemPtr& gear) { onPullGear(gear); });
    gearList->throwObservers.add(key, [this](const bw::Vec2& point, const GearItemPtr& gear) {
        unitDetails->onThrowGear(point, gear);
    });
    // The inventory is shared and goes on without the screen, so this entry has to be removed
    // again under the same key.
    InventoryGear::shared().observers.add(key, [this] {
        onChangeGearsList();
        gearList->buildList();
        unitDetails->onChangeGears();
    });
}

void InventoryLayer::unsubscribe() {
    if (!subscribed) return;
    subscribed = false;
    const int64_t key = extensionId();
    if (unitMenu) unitMenu->selectObservers.remove(key);
    if (gearList) {
        gearList->selectObservers.remove(key);
        gearList->pullObservers.remove(key);
        gearList->throwObservers.remove(key);
    }
    InventoryGear::shared().observers.remove(key);
}

void InventoryLayer::onEnter() {
    LayerExt::onEnter();
    // On the first entry init has already subscribed and this is skipped. On a return after onExit
    // the screen connects again and catches up with changes it was not told about.
    if (!subscribed && gearList) {
        subscribe();
        onChangeGearsList();
        gearList->buildList();
        unitDetails->onChangeGears();
    }
}

void InventoryLayer::onExit() {
    unsubscribe();
    LayerExt::onExit();
}

// The text reads "7/12" for 7 places taken out of 12. It counts stacks, not single gears.
void InventoryLayer::onChangeGearsList() {
    auto& inventory = InventoryGear::shared();
    if (counterLabel)
        counterLabel->setString(std::to_string(inventory.reservedSpace()) + "/" + std::to_string(inventory.capacity()));
}

void InventoryLayer::onSelectUnit(const std::string& name) {
    unitInfoPath = "ini/unitinfo/" + name + ".xml";
    showInfoButton(true);
    inventoryEvent("inventory_unitselected");
}

// Without a gear both prices show 0 and the buttons are disabled; level 1 is then only a filler.
// At the maximum level the merge price is 0 too and merging is off, while selling remains
// possible.
void InventoryLayer::onSelectGear(const GearItemPtr& gear, int count) {
    const GearsBase& base = GearsBase::shared();
    const int level = gear ? gear->getLevel() : 1;
    const int sellPrice = gear ? base.costSell(level) : 0;
    const int mergePrice = gear && level < static_cast<int>(base.maxLevel()) ? base.costUpgrade(level) : 0;
    sellButton->setEnabled(gear && gear->getTime() <= 0);
    // One gear is enough to enable the button, though a merge needs two: cb_upgradeGear then opens
    // a dialog instead of merging.
    upgradeButton->setEnabled(gear && count >= 1 && level < static_cast<int>(base.maxLevel()));
    // Looked up on each call and allowed to be missing, unlike the parts that init demands. It
    // shows only while the gear's timer runs.
    if (auto* rate = dynamic_cast<mlMenuItem*>(getChildByPath("gearbuttonsmenu/rate"))) {
        const bool running = gear && gear->getTime() > 0;
        rate->setVisible(running);
        rate->setEnabled(running);
    }
    sellCostLabel->setString("@" + std::to_string(sellPrice));
    upgradeCostLabel->setString("@" + std::to_string(mergePrice));
    if (gear) unitDetails->showGearInfo(gear);
    if (gear) unitInfoPath = "ini/unitinfo/levelaward_" + gear->getName() + ".xml";
    // Clearing the gear selection leaves the last path in place, so the button can still open what
    // was chosen before.
    showInfoButton(gear != nullptr || !unitInfoPath.empty());
    inventoryEvent("inventory_gearselected");
}

void InventoryLayer::onPullGear(const GearItemPtr& gear) { unitDetails->showGearInfo(gear); }

void InventoryLayer::cb_sellGear(bw::Ref*) { gearList->sellSelected(); }

void InventoryLayer::cb_upgradeGear(bw::Ref*) {
    // A single gear has no partner in its stack, so the player gets the explaining dialog and no
    // gold is asked for.
    if (gearList->getSelectedCount() > 1) {
        gearList->upgradeSelected();
        return;
    }
    if (IntrusivePtr<DialogConfirm> info =
            DialogConfirm::create("ini/dialogs/dialog_failupgrade_gears.xml", "dialog_failupgrade_gears", false))
        progression::pushModal(info.get());
}

void InventoryLayer::cb_showUnitInfo(bw::Ref*) {
    // The path is built from a name, and not every name needs a description; without the file the
    // click does nothing.
    if (unitInfoPath.empty() || !isFileExist(unitInfoPath)) return;
    IntrusivePtr<bw::Node> node = xmlLoader::load_node(unitInfoPath);
    // Only a layer can be shown as a modal. A node of another type is released when this method
    // returns.
    if (auto* layer = dynamic_cast<bw::Layer*>(node.get())) progression::pushModal(layer);
}

void InventoryLayer::cb_rateGear(bw::Ref*) {
    if (GearIcon* icon = gearList->getSelectedIcon()) icon->rate();
}

void InventoryLayer::showInfoButton(bool visible) {
    // Asking for the button is not enough: it appears only if the file behind it exists, so it
    // does not lead nowhere.
    if (bw::Node* info = getChildByPath("unitdetails/menu/info"))
        info->setVisible(visible && !unitInfoPath.empty() && isFileExist(unitInfoPath));
}

void InventoryLayer::disappearance(bool) {
    // The inventory is a scene of its own: leaving it returns to the one below.
    unsubscribe();
    bw::Director::instance().popScene();
}

// Names outside these four go to the base class. The callback keeps the layer's id, so a press
// that arrives after the layer is gone has no effect.
NodeCallback InventoryLayer::get_callback_by_description(const std::string& name) {
    void (InventoryLayer::*action)(bw::Ref*) = name == "sell"       ? &InventoryLayer::cb_sellGear
                                              : name == "upgrade"  ? &InventoryLayer::cb_upgradeGear
                                              : name == "unitinfo" ? &InventoryLayer::cb_showUnitInfo
                                              : name == "rate"     ? &InventoryLayer::cb_rateGear
                                                                   : nullptr;
    if (!action) return LayerExt::get_callback_by_description(name);
    const uint32_t id = extensionId();
    return [id, action](bw::Ref* sender) {
        if (auto* layer = dynamic_cast<InventoryLayer*>(NodeExt::findAlive(id))) (layer->*action)(sender);
    };
}

bool InventoryLayer::setProperty(const std::string& name, const std::string& value) {
    if (name == "showdialogs") {
        showDialogs = strToBool(value);
        return true;
    }
    if (name == "dispatchkey") {
        setDispatchKeyBack(strToBool(value));
        return true;
    }
    return LayerExt::setProperty(name, value);
}

// The flag picks the dialog: true when a place is lacking, false when the player tapped a free
// one. Null means that no dialog was opened, either because the player chose not to be asked and
// the expansion was tried at once, or because the dialog could not be created.
IntrusivePtr<DialogConfirm> InventoryLayer::expandInventory(bool needed) {
    const std::string name = needed ? kExpandNeeded : kExpandOffered;
    if (DialogConfirm::isDontAsk(name)) {
        expandInventoryAnswer(DialogConfirm::Yes);
        return nullptr;
    }
    IntrusivePtr<DialogConfirm> dialog;
    {
        progression::MacroScope macros;
        macros.set("capacity", std::to_string(InventoryGear::shared().capacity()));
        macros.set("add", std::to_string(GearsBase::shared().expandInventoryValue()));
        macros.set("cost", std::to_string(GearsBase::shared().costExpandInventory()));
        dialog = DialogConfirm::create("ini/inventory/" + name + ".xml", name, true);
    }
    if (!dialog) return nullptr;
    // The answer needs no layer object, so a fixed key serves on the new dialog.
    dialog->observer.add(0, [](int answer) { return expandInventoryAnswer(answer); });
    progression::pushModal(dialog.get());
    return dialog;
}

bool InventoryLayer::expandInventoryAnswer(int answer) {
    if (answer & DialogConfirm::No) return true;
    // Read before the places are added, because the price follows from the current capacity: asked
    // afterwards, it would be that of the next expansion. It is also worked out anew here, as gold
    // or capacity may have changed while the dialog was open.
    const int price = GearsBase::shared().costExpandInventory();
    auto& counters = ScoreCounter::shared();
    const int gold = counters.getMoney(ScoreCounter::kGold);
    if (gold < price) {
        // With 80 gold and a price of 100 the dialog is told of the missing 20, and neither
        // capacity nor gold changes here.
        showDialogOnLackCrystals(price - gold, ScoreCounter::kGold);
        return true;
    }
    // The places first, the price after: a refused change never costs gold.
    InventoryGear::shared().capacityAdd(static_cast<int>(GearsBase::shared().expandInventoryValue()));
    counters.subMoney(ScoreCounter::kGold, price, true);
    progression::playSound("##inventory_action##");
    return true;
}
