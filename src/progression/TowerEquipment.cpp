/*
 * Keeps the list of gear attached to each tower and stores it as item ids under one key per tower.
 * load() rebuilds the lists from the store and the inventory; add() attaches at once, while
 * remove() only starts an extraction, which onTimeChanged() finishes when the item's time runs
 * out. Changes are written before the inventory notifies its observers. The getters turn the
 * attached gear into a tower's factors.
 */
#include "progression/TowerEquipment.h"

#include <algorithm>
#include <set>
#include <vector>

#include "battle/mlTowersInfo.h"
#include "core/Convert.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"
#include "progression/GearKinds.h"
#include "progression/GearsBase.h"
#include "progression/InventoryGear.h"
#include "storage/UserData.h"

void TowerEquipment::onCreate() {
    UserData::addResetHook("TowerEquipment", [] { TowerEquipment::shared().clear(); },
                           UserData::kResetTowerEquipment);
    load();
}

void TowerEquipment::load() {
    // Creating the inventory loads the equipment too: when that happens inside this load
    // (the equipment created first), the nested load is this one and must not run twice.
    if (_loading) return;
    // Set before the inventory is touched, because creating it may call load() again.
    _loading = true;
    auto& inventory = InventoryGear::shared();
    // Allocated once and kept, since the same key must later remove the observers it added.
    if (_observerKey == 0) _observerKey = bw::allocateTargetId();
    for (auto& [tower, items] : _equipment)
        for (const GearItemPtr& item : items) item->timeObservers.remove(_observerKey);
    _equipment.clear();

    std::list<std::string> towers;
    mlTowersInfo::shared().fetch(towers);
    for (const std::string& tower : towers) {
        std::vector<std::string> ids;
        split(ids, UserData::shared().get_str(kKeyPrefix + tower, ""), ',');
        // Ids are checked for repeats within one tower: "7,7,9" attaches 7 and 9.
        std::set<int> listed;
        for (const std::string& text : ids) {
            if (text.empty()) continue;
            GearItemPtr item = inventory.get(strToInt(text));
            if (!item) continue;  // sold or lost since: nothing to attach
            // A list saved twice over by an earlier start heals here.
            if (!listed.insert(item->getID()).second) continue;
            // The item's own holder decides when it disagrees with the stored list.
            if (item->getHolder() != tower) {
                bw::logf("TowerEquipment: item [%s] listed on [%s] is held by [%s], skipped", text.c_str(),
                         tower.c_str(), item->getHolder().c_str());
                continue;
            }
            attach(tower, item);
            // Completes extractions that ended while the game was closed.
            onTimeChanged(item.get(), item->getTime());
        }
    }
    _loading = false;
}

void TowerEquipment::attach(const std::string& tower, const GearItemPtr& item) {
    _equipment[tower].push_back(item);
    item->equip(tower);
    GearItem* raw = item.get();
    // The observer holds a bare pointer because a counted one, stored inside the item itself,
    // would keep the item alive forever.
    item->timeObservers.add(_observerKey, [this, raw](float remaining) { onTimeChanged(raw, remaining); });
}

void TowerEquipment::add(const std::string& tower, const GearItemPtr& item) {
    if (!item) return;
    if (item->isEquipped()) {
        bw::logf("TowerEquipment: item [%d] is attached to [%s] already, not attached to [%s]", item->getID(),
                 item->getHolder().c_str(), tower.c_str());
        return;
    }
    attach(tower, item);
    writeKeys();
    auto& inventory = InventoryGear::shared();
    inventory.flush();
    inventory.notify();
}

// The item stays in the list while it is being extracted, so find() and the factors still count it
// until onTimeChanged() takes it out. A second call during the extraction changes nothing.
void TowerEquipment::remove(const std::string& tower, const GearItemPtr& item) {
    if (!item) return;
    auto it = _equipment.find(tower);
    if (it == _equipment.end() || std::find(it->second.begin(), it->second.end(), item) == it->second.end()) {
        bw::logf("TowerEquipment: item [%d] is not attached to [%s]", item->getID(), tower.c_str());
        return;
    }
    if (item->getState() == GearItem::Extracting) return;
    item->extract();
    auto& inventory = InventoryGear::shared();
    inventory.flush();
    inventory.notify();
}

// Acts only when the time is up and the item is being extracted; other time notices pass by.
void TowerEquipment::onTimeChanged(GearItem* item, float remaining) {
    if (remaining > 0 || item->getState() != GearItem::Extracting) return;
    // Keep the item alive while it leaves the list that may hold its last reference.
    GearItemPtr keep(item);
    auto it = _equipment.find(item->getHolder());
    // The tower's entry stays in the map even when its list becomes empty, so that writeKeys()
    // overwrites the old ids with an empty text. Without the entry the key would keep naming the
    // item.
    if (it != _equipment.end())
        it->second.remove_if([item](const GearItemPtr& attached) { return attached.get() == item; });
    flush();
    item->timeObservers.remove(_observerKey);
    InventoryGear::shared().notify();
}

// Appends to `out` without clearing it, so lists of several towers can be gathered.
void TowerEquipment::getEquipment(const std::string& tower, std::list<GearItemPtr>& out) const {
    auto it = _equipment.find(tower);
    if (it != _equipment.end()) out.insert(out.end(), it->second.begin(), it->second.end());
}

// Returns the level of the first item of that kind, with 0 for none; isExist() relies on this, so
// an attached item of level 0 would count as absent.
int TowerEquipment::find(const std::string& tower, const std::string& kind) const {
    auto it = _equipment.find(tower);
    if (it == _equipment.end()) return 0;
    for (const GearItemPtr& item : it->second)
        if (item->getName() == kind) return item->getLevel();
    return 0;
}

bool TowerEquipment::isExist(const std::string& tower, const std::string& kind) const { return find(tower, kind) != 0; }

// The gear's power is added to the kind's base value: a base of 1 and a power of 0.2 give 1.2, and
// a tower without such gear gets the base alone.
float TowerEquipment::getFactor(const std::string& tower, const std::string& kind) const {
    const auto& base = GearsBase::shared();
    const int level = find(tower, kind);
    return base.base(kind) + (level > 0 ? base.power(kind, level) : 0.f);
}

float TowerEquipment::getDamage(const std::string& tower) const { return getFactor(tower, gear::kPower); }
float TowerEquipment::getRadius(const std::string& tower) const { return getFactor(tower, gear::kRadius); }
float TowerEquipment::getRate(const std::string& tower) const { return getFactor(tower, gear::kRate); }
float TowerEquipment::getCrit(const std::string& tower) const { return getFactor(tower, gear::kCrit); }
float TowerEquipment::getCritvalue(const std::string& tower) const { return getFactor(tower, gear::kCritvalue); }

// Fills the store without saving it; flush() does both. Two items with the ids 3 and 8 become
// "3,8", the form load() splits.
void TowerEquipment::writeKeys() const {
    auto& store = UserData::shared();
    for (const auto& [tower, items] : _equipment) {
        std::string ids;
        for (const GearItemPtr& item : items) {
            if (!ids.empty()) ids += ',';
            ids += std::to_string(item->getID());
        }
        store.write(kKeyPrefix + tower, ids);
    }
}

void TowerEquipment::flush() {
    writeKeys();
    UserData::shared().save();
}

// Reads the store again instead of just emptying the lists, so a tower whose key is gone ends up
// without gear.
void TowerEquipment::clear() { load(); }
