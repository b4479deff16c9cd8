/*
 * Holds the player's gear items in one sorted list and mirrors it in the user data store as text,
 * one record per item, each closed by "}". The calls that change the list write it out at once,
 * while timers ending inside update only mark a save, which update makes once at its end. Screens
 * read the list through group, which joins equal idle neighbours into stacks, and those stacks
 * rather than single items are what fills the capacity.
 */
#include "progression/InventoryGear.h"

#include <algorithm>
#include <set>
#include <vector>

#include "core/Convert.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"
#include "progression/GearKinds.h"
#include "progression/GearsBase.h"
#include "progression/TowerEquipment.h"
#include "storage/UserData.h"

void InventoryGear::load() {
    UserData::addResetHook("InventoryGear", [] { InventoryGear::shared().clear(); },
                           UserData::kResetGearInventory);
    _items.clear();
    auto& store = UserData::shared();
    // A negative stored id counts as 0, so the ids that add gives out start at 1 or above.
    _lastId = std::max(0, store.get<int>(kKeyLastId, 0));
    // The larger of the stored capacity and the default wins: 10 stored with a default of 12 gives
    // 12, so raising the default also reaches older saves.
    _capacity = std::max(store.get<int>(kKeyCapacity, 0), static_cast<int>(GearsBase::shared().defaultInventoryCapacity()));

    std::vector<std::string> pieces;
    split(pieces, store.get_str(kKeyData, ""), '}');
    std::set<int> ids;
    for (const std::string& piece : pieces) {
        if (piece.find_first_not_of(" \t\r\n") == std::string::npos) continue;
        GearItemPtr item = GearItem::createFromText(piece);
        if (!item) continue;
        // The first record with an id wins. get and remove find items by id alone, so a second one
        // could not be told apart from it.
        if (!ids.insert(item->getID()).second) {
            bw::logf("InventoryGear: duplicate item id [%d] in [%s], item skipped", item->getID(), piece.c_str());
            continue;
        }
        _items.push_back(item);
    }
    // New ids must never collide with stored ones, even when the last id was lost.
    if (!ids.empty() && *ids.rbegin() > _lastId) {
        // The set is ordered, so rbegin is the highest id: a last id of 3 with stored ids 2 and 7
        // becomes 7, and the next add hands out 8.
        bw::logf("InventoryGear: last id [%d] below stored item id [%d], raised", _lastId, *ids.rbegin());
        _lastId = *ids.rbegin();
    }
    sort();

    auto& scheduler = bw::Director::instance().getScheduler();
    // The target id is taken once and kept, so a repeated load schedules under the same target and
    // key.
    if (_scheduleTarget == 0) _scheduleTarget = bw::allocateTargetId();
    scheduler.schedule([](float dt) { InventoryGear::shared().update(dt); }, _scheduleTarget, 1.f,
                       bw::Scheduler::REPEAT_FOREVER, 0.f, false, kScheduleKey);

    TowerEquipment::shared().load();
    update(0);
}

// Both checks come before the id is used up, so a refused call changes nothing. The capacity is
// not looked at here; isFreeSpace answers that.
GearItemPtr InventoryGear::add(const std::string& kind, int level) {
    if (!gear::isKind(kind)) {
        bw::logf("InventoryGear: unknown gear kind [%s], nothing added", kind.c_str());
        return nullptr;
    }
    if (!GearsBase::shared().isLevelValid(level)) {
        bw::logf("InventoryGear: gear level [%d] outside 1..%u, nothing added", level, GearsBase::shared().maxLevel());
        return nullptr;
    }
    _lastId += 1;
    GearItemPtr item = GearItem::create(kind, level, _lastId);
    _items.push_back(item);
    sort();
    notify();
    flush();
    return item;
}

// The match is by id, and an equipped item stays. Sorting, writing and telling the observers
// happen even when nothing was taken out.
bool InventoryGear::remove(const GearItemPtr& item) {
    bool removed = false;
    if (item) {
        auto it = std::find_if(_items.begin(), _items.end(), [&](const GearItemPtr& candidate) {
            return candidate->getID() == item->getID() && !candidate->isEquipped();
        });
        if (it != _items.end()) {
            _items.erase(it);
            removed = true;
        }
    }
    sort();
    flush();
    notify();
    return removed;
}

bool InventoryGear::upgrade(const GearItemPtr& item) {
    if (!item) return false;
    if (item->getLevel() >= static_cast<int>(GearsBase::shared().maxLevel())) {
        bw::logf("InventoryGear: gear [%s] of level [%d] is at the maximum level, not merged", item->getName().c_str(),
                 item->getLevel());
        return false;
    }
    auto partner = std::find_if(_items.begin(), _items.end(), [&](const GearItemPtr& candidate) {
        return candidate != item && candidate->getName() == item->getName() &&
               candidate->getLevel() == item->getLevel() && !candidate->isEquipped();
    });
    if (partner == _items.end()) return false;
    // A pointer of its own, because remove erases the list entry that partner stands on.
    GearItemPtr other = *partner;
    // The given item survives and its partner is used up. Merging first lets the single sort and
    // write inside remove cover both changes.
    item->merge();
    remove(other);
    return true;
}

GearItemPtr InventoryGear::get(int id) const {
    for (const GearItemPtr& item : _items)
        if (item->getID() == id) return item;
    return nullptr;
}

void InventoryGear::fetch(std::list<GearItemPtr>& out) const { out.insert(out.end(), _items.begin(), _items.end()); }

void InventoryGear::capacityAdd(int n) {
    _capacity += n;
    notify();
    // Paid for by the caller: it must survive a restart.
    flush();
}

bool InventoryGear::isExistEqual(const std::string& kind, int level) const {
    return std::any_of(_items.begin(), _items.end(), [&](const GearItemPtr& item) {
        return item->getState() == GearItem::Idle && !item->isEquipped() && item->getName() == kind &&
               item->getLevel() == level;
    });
}

// Only neighbours are compared, so the sort must come first. An equipped item is skipped without
// touching previous and does not split a stack; an item that is not idle stands alone. New stacks
// are appended to whatever out already holds.
void InventoryGear::group(std::list<std::list<GearItemPtr>>& out) {
    sort();
    const GearItem* previous = nullptr;
    for (const GearItemPtr& item : _items) {
        if (item->isEquipped()) continue;
        const bool idle = item->getState() == GearItem::Idle;
        const bool joins = idle && previous && previous->getState() == GearItem::Idle &&
                           previous->getName() == item->getName() && previous->getLevel() == item->getLevel();
        if (!joins) out.emplace_back();
        out.back().push_back(item);
        previous = item.get();
    }
}

// Four stacks and one item being extracted take 5 places, however many items the stacks hold.
int InventoryGear::reservedSpace() {
    std::list<std::list<GearItemPtr>> stacks;
    group(stacks);
    const auto extracting = std::count_if(_items.begin(), _items.end(), [](const GearItemPtr& item) {
        return item->getState() == GearItem::Extracting;
    });
    return static_cast<int>(stacks.size() + extracting);
}

bool InventoryGear::isFreeSpace() { return reservedSpace() < _capacity; }

void InventoryGear::update(float dt) {
    // A copy: finishing timers may detach or re-sort items.
    std::vector<GearItemPtr> items(_items.begin(), _items.end());
    // While the counter is above zero, save only sets _savePending; the outermost update writes
    // once, even if ten timers ended in it.
    ++_batch;
    for (const GearItemPtr& item : items) item->update(dt);
    --_batch;
    if (_batch == 0 && _savePending) flush();
}

void InventoryGear::onItemFinished() {
    notify();
    save();
}

void InventoryGear::save() {
    if (_batch > 0) {
        _savePending = true;
        return;
    }
    flush();
}

void InventoryGear::flush() {
    _savePending = false;
    std::string data;
    for (const GearItemPtr& item : _items) data += item->serialize() + "}";
    auto& store = UserData::shared();
    store.write(kKeyData, data);
    store.write(kKeyLastId, _lastId);
    store.write(kKeyCapacity, _capacity);
    store.save();
}

// Touches memory only; the store keeps its text until the next flush. A pending save is dropped
// with the items it was for.
void InventoryGear::clear() {
    _items.clear();
    _lastId = 0;
    _capacity = static_cast<int>(GearsBase::shared().defaultInventoryCapacity());
    _savePending = false;
    notify();
}

void InventoryGear::sort() {
    _items.sort([](const GearItemPtr& a, const GearItemPtr& b) { return *a < *b; });
}
