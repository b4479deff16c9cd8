#pragma once
// The inventory screen's main layer ("ini/inventory/layer.xml"): the tower types, the
// chosen tower's figures and gear, and the player's gear with sell and merge buttons.
// Its inventory enlargement is offered by other screens too (battle result, daily award,
// chests, shop).
//
// Contract: panels "gearlist" (InventoryGearList), "unitlist" (UnitMenu), "unitdetails"
// (UnitDetails); buttons "gearbuttonsmenu/sell", "gearbuttonsmenu/upgrade"; labels
// "gearbuttonsmenu/sell/cost", "gearbuttonsmenu/upgrade/cost", "inventorycounter/value";
// optional "unitdetails/menu/info" and "gearbuttonsmenu/rate". Callbacks "close", "sell",
// "upgrade", "unitinfo", "rate".
#include <functional>
#include <string>

#include "core/IntrusivePtr.h"
#include "engine/Label.h"
#include "progression/GearItem.h"
#include "scenes/DialogConfirm.h"
#include "scenes/NodeExtKinds.h"
#include "scenes/mlMenuItem.h"

class InventoryGearList;
class UnitMenu;
class UnitDetails;

class InventoryLayer : public LayerExt {
public:
    static constexpr const char* kDescription = "ini/inventory/layer.xml";
    static constexpr const char* kExpandNeeded = "dialog_expandinventory";
    static constexpr const char* kExpandOffered = "dialog_expandinventoryrequest";
    static constexpr const char* kExpandRequestDialog = "ini/inventory/dialog_expandinventoryrequest.xml";

    static IntrusivePtr<InventoryLayer> create(const std::string& path = kDescription);
    ~InventoryLayer() override;
    bool init(const std::string& path);
    using LayerExt::init;

    void onChangeGearsList();
    void onSelectUnit(const std::string& name);
    void onSelectGear(const GearItemPtr& gear, int count);
    void onPullGear(const GearItemPtr& gear);
    void cb_sellGear(bw::Ref* sender);
    void cb_upgradeGear(bw::Ref* sender);
    void cb_showUnitInfo(bw::Ref* sender);
    // Finishes the selected gear's timer for gold (the gear button's own "rate").
    void cb_rateGear(bw::Ref* sender);
    void showInfoButton(bool visible);
    bool isShowDialogs() const { return showDialogs; }
    InventoryGearList* getGearMenu() const { return gearList.get(); }
    UnitMenu* getUnitMenu() const { return unitMenu.get(); }
    UnitDetails* getUnitDetails() const { return unitDetails.get(); }
    const std::string& getUnitInfoPath() const { return unitInfoPath; }

    void onEnter() override;
    void onExit() override;
    void disappearance(bool force) override;
    NodeCallback get_callback_by_description(const std::string& name) override;
    bool setProperty(const std::string& name, const std::string& value) override;
    using LayerExt::setProperty;

    // Asks to enlarge the inventory: "dialog_expandinventory" when an action needs a
    // place, "dialog_expandinventoryrequest" when it is only offered. With the question
    // switched off the answer is Yes at once and nothing is returned; otherwise the dialog
    // is pushed on the running layer stack and returned, so callers can listen too.
    static IntrusivePtr<DialogConfirm> expandInventory(bool needed);
    // Without the No bit: pays and enlarges, or shows the lack-of-gold notice. True.
    static bool expandInventoryAnswer(int answer);

private:
    void subscribe();
    void unsubscribe();

    IntrusivePtr<InventoryGearList> gearList;
    IntrusivePtr<UnitMenu> unitMenu;
    IntrusivePtr<UnitDetails> unitDetails;
    IntrusivePtr<mlMenuItem> sellButton, upgradeButton;
    IntrusivePtr<bw::Label> sellCostLabel, upgradeCostLabel, counterLabel;
    std::string unitInfoPath;
    bool showDialogs = true;
    bool subscribed = false;
};
