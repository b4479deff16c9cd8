#pragma once
// The player's gear items: a sorted list of limited capacity, saved in the user data
// store, with one timer update per second.
#include <cstdint>
#include <functional>
#include <list>
#include <string>

#include "core/Observer.h"
#include "core/Singlton.h"
#include "progression/GearItem.h"

class InventoryGear : public Singlton<InventoryGear> {
public:
    static constexpr const char* kKeyData = "InventoryGear_data";
    static constexpr const char* kKeyLastId = "InventoryGear_lastid";
    static constexpr const char* kKeyCapacity = "InventoryGear_capacity";
    static constexpr const char* kScheduleKey = "InventoryGear";

    void onCreate() { load(); }
    // Reads the items from the store (as at start-up), schedules the one-second update,
    // loads the tower equipment and updates every item once.
    void load();

    // A new idle item; empty (logged) for an unknown kind or a level outside 1..max level.
    GearItemPtr add(const std::string& kind, int level);
    // Takes out the first unattached item with that id; false when there was none.
    bool remove(const GearItemPtr& item);
    // Merges the item with another unattached item of its kind and level; refused at the
    // maximum level. False when nothing was merged.
    bool upgrade(const GearItemPtr& item);
    GearItemPtr get(int id) const;
    void fetch(std::list<GearItemPtr>& out) const;
    int capacity() const { return _capacity; }
    void capacityAdd(int n);
    int lastId() const { return _lastId; }
    bool isExistEqual(const std::string& kind, int level) const;
    // Stacks of unattached items, as the inventory grid shows them.
    void group(std::list<std::list<GearItemPtr>>& out);
    int reservedSpace();
    bool isFreeSpace();
    void update(float dt);
    // Writes the items, the last id and the capacity and saves the store.
    void flush();
    // Empties the inventory in memory (items, last id, capacity back to the default).
    void clear();

    // Called by an item whose timer ended: observers are told and the store is saved.
    void onItemFinished();
    void notify() { observers.pushevent(); }

    // Told after every change.
    Observer<InventoryGear, std::function<void()>> observers;

private:
    void sort();
    // Saves go through here, so that updating many items costs one save.
    void save();

    std::list<GearItemPtr> _items;
    int _lastId = 0;
    int _capacity = 0;
    uint32_t _scheduleTarget = 0;
    int _batch = 0;
    bool _savePending = false;
};
