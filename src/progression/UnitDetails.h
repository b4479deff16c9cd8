#pragma once
// The chosen tower in the inventory screen: its picture and name, its five figures with
// the gear attached (one button per gear on the slot of its kind, tapped to take it off)
// and the change a gear would make. A gear dropped near its slot is attached.
//
// Contract: sprite "unit", labels "name", "namegear", "stats/power" … "stats/critvalue",
// "stats/gearpower" … "stats/gearcritvalue", menu "stats/menugears". Parameters:
// "cell_radius", "pos_power", "pos_rate", "pos_radius", "pos_crit", "pos_critvalue"
// (slots in "stats/menugears" space).
#include <list>
#include <map>
#include <string>

#include "progression/GearIcon.h"
#include "scenes/NodeExtKinds.h"

class InventoryLayer;

class UnitDetails : public NodeExt_ {
public:
    void onLoadFinished();
    void onSelectUnit(const std::string& name);
    void onSelectGear(const GearItemPtr& gear, int count);
    void onChangeGears();
    void fetchStats(const std::string& name);
    void showGearInfo(const GearItemPtr& gear);
    void displayName(const std::string& key);
    void displayNameGear(const std::string& key);
    IntrusivePtr<GearIcon> createGear(const GearItemPtr& gear);
    void onThrowGear(const bw::Vec2& point, const GearItemPtr& gear);
    void attachGear(const GearItemPtr& gear);
    bool attachGearAnswer(const GearItemPtr& gear, int answer);
    void extractGear(const GearItemPtr& gear);
    bool extractGearAnswer(const GearItemPtr& gear, int answer);
    void cb_extract(bw::Ref* sender, const GearItemPtr& gear);

    void setInventoryLayer(InventoryLayer* layer) { inventoryLayer = layer; }
    const std::string& getUnitName() const { return unitName; }
    // The slot of a gear kind in screen space.
    bw::Vec2 slotOnScreen(const std::string& kind) const;

private:
    std::string unitName;
    std::list<IntrusivePtr<GearIcon>> gears;
    float cellRadius = 50;
    std::map<std::string, bw::Vec2> slots;
    bw::Node* menuGears = nullptr;
    InventoryLayer* inventoryLayer = nullptr;
};
