// The gear inventory as stored in a save ("InventoryGear_data": items separated by "}",
// then the last id and the capacity on the next lines). Loading must not crash, keeps
// item ids unique and below the next id handed out, and what it writes back must load
// to the same items.
#include <cstdint>
#include <list>
#include <set>
#include <sstream>

#include "FuzzStore.h"
#include "battle/mlTowersInfo.h"
#include "core/Clock.h"
#include "progression/GearsBase.h"
#include "progression/InventoryGear.h"

namespace {

ManualClock* fixedClock = nullptr;

// What the player owns, in no particular order: timers ending during a load may leave
// equal items in another order.
std::set<std::string> progressOf(const InventoryGear& inventory) {
    std::list<GearItemPtr> items;
    inventory.fetch(items);
    std::set<std::string> owned;
    for (const GearItemPtr& item : items)
        owned.insert(std::to_string(item->getID()) + " " + item->getName() + " " + std::to_string(item->getLevel()) +
                     " " + std::to_string(item->getState()) + " " + item->getHolder());
    return owned;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setUpFuzzStore("fuzz-gear");
    fixedClock = new ManualClock(1'700'000'000);
    GearsBase::shared().load(GearsBase::kPath);
    mlTowersInfo::shared();
    InventoryGear::shared();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    resetFuzzStore();
    fixedClock->set(1'700'000'000);
    std::istringstream lines(std::string(reinterpret_cast<const char*>(data), size));
    std::string items, lastId, capacity;
    std::getline(lines, items);
    std::getline(lines, lastId);
    std::getline(lines, capacity);
    UserData& user = UserData::shared();
    user.write(InventoryGear::kKeyData, items);
    user.write(InventoryGear::kKeyLastId, lastId);
    user.write(InventoryGear::kKeyCapacity, capacity);

    InventoryGear& inventory = InventoryGear::shared();
    inventory.clear();
    inventory.load();
    std::list<GearItemPtr> loaded;
    inventory.fetch(loaded);
    std::set<int> ids;
    for (const GearItemPtr& item : loaded) {
        if (!ids.insert(item->getID()).second || item->getID() > inventory.lastId()) __builtin_trap();
    }
    // Written back and read again, every item keeps what the player owns; its timer
    // fields may settle (an idle item's timer is reset), so they are not compared.
    inventory.flush();
    const std::set<std::string> before = progressOf(inventory);
    inventory.clear();
    inventory.load();
    if (progressOf(inventory) != before) __builtin_trap();
    inventory.clear();
    return 0;
}
