// Adding, merging, removing, grouping, space and the saved state of the inventory.
#include <gtest/gtest.h>

#include <list>

#include "GearTestSupport.h"
#include "engine/Log.h"

namespace {

using GearInventory = GearFixture;

// Covers how the inventory changes and what it keeps: adding, merging two equal items, sorting,
// grouping into stacks, counting places, removing, saving and reporting to observers. A merge
// raises the item's level at once, uses up the partner and starts a timer, and a later update
// makes the item idle when the clock has reached the end. The helper fetches the items in the
// inventory's own order, which some tests compare directly. Restarts show what was read back from
// the save.
std::list<GearItemPtr> items() {
    std::list<GearItemPtr> out;
    InventoryGear::shared().fetch(out);
    return out;
}

TEST_F(GearInventory, MergeTable) {
    struct Case {
        const char* what;
        int partners;        // other idle power items of level 2
        bool partnerOnTower; // the partner is attached to a tower
        int level;           // of the merged item
        bool merges;
    };
    const Case cases[] = {
        {"two equal items", 1, false, 2, true},
        {"no partner", 0, false, 2, false},
        {"partner attached", 1, true, 2, false},
        {"at the maximum level", 1, false, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        inventory().clear();
        GearItemPtr item = inventory().add("power", c.level);
        GearItemPtr partner = c.partners ? inventory().add("power", c.level) : nullptr;
        if (partner && c.partnerOnTower) equipment().add("alpha", partner);
        // The level differs by one, so this item must not serve as partner; at level 5 it is 4, as
        // 6 would be refused.
        inventory().add("power", c.level + (c.level < 5 ? 1 : -1));  // a near miss of another level
        const size_t before = items().size();

        bw::LogCapture log;
        inventory().upgrade(item);
        if (c.merges) {
            EXPECT_EQ(item->getLevel(), c.level + 1);
            EXPECT_EQ(item->getState(), GearItem::Upgrading);
            // The time is that of the level before the merge: level 2 becomes 3 and takes
            // timeUpgrade(2).
            EXPECT_EQ(item->getTime(), GearsBase::shared().timeUpgrade(c.level));
            EXPECT_EQ(items().size(), before - 1);
            EXPECT_FALSE(inventory().get(partner->getID()));
        } else {
            EXPECT_EQ(item->getLevel(), c.level);
            EXPECT_EQ(item->getState(), GearItem::Idle);
            EXPECT_EQ(items().size(), before);
        }
        if (c.level == 5) {
            EXPECT_TRUE(log.contains("[5]"));
        }
    }
}

TEST_F(GearInventory, MergedItemBecomesIdleWhenTheUpgradeEnds) {
    GearItemPtr item = inventory().add("rate", 1);
    inventory().add("rate", 1);
    inventory().upgrade(item);
    // A level 1 merge takes 60 s, so after 59 one second is left. The level is raised when the
    // merge starts; what changes at the end is the state.
    clock.advance(59);
    inventory().update(1);
    EXPECT_EQ(item->getState(), GearItem::Upgrading);
    EXPECT_EQ(item->getTime(), 1.f);
    clock.advance(1);
    inventory().update(1);
    EXPECT_EQ(item->getState(), GearItem::Idle);
    EXPECT_EQ(item->getLevel(), 2);
}

TEST_F(GearInventory, LevelsOutsideTheTablesAreRefused) {
    for (int level : {0, 6, -3}) {
        bw::LogCapture log;
        EXPECT_FALSE(inventory().add("power", level)) << level;
        EXPECT_TRUE(log.contains(quoted(std::to_string(level)))) << level;
    }
    // A refused add leaves no trace: no item is stored and no id is used up.
    EXPECT_TRUE(items().empty());
    EXPECT_EQ(inventory().lastId(), 0);
}

// Kinds keep a fixed order, here power, radius, critvalue, which isn't alphabetical. Seven items
// go in and the merge uses up one power 1, so six remain; the idle power 2 comes before the
// upgrading one, as state 0 sorts before 1.
TEST_F(GearInventory, ItemsAreSortedByKindThenLevelDownThenState) {
    inventory().add("critvalue", 1);
    inventory().add("power", 1);
    inventory().add("radius", 2);
    inventory().add("power", 3);
    GearItemPtr busy = inventory().add("power", 1);
    inventory().add("power", 1);
    inventory().upgrade(busy);  // now power 2, upgrading
    inventory().add("power", 2);
    std::vector<std::string> order;
    for (const auto& item : items())
        order.push_back(item->getName() + std::to_string(item->getLevel()) + "/" + std::to_string(item->getState()));
    EXPECT_EQ(order, (std::vector<std::string>{"power3/0", "power2/0", "power2/1", "power1/0", "radius2/0",
                                               "critvalue1/0"}));
}

TEST_F(GearInventory, ReservedSpaceExample) {
    // 4 stacks: two idle power 1 together, a busy power 2 alone, one crit 1, one radius 2.
    inventory().add("power", 1);
    inventory().add("power", 1);
    GearItemPtr busy = inventory().add("power", 1);
    inventory().add("power", 1);
    inventory().upgrade(busy);  // takes one power 1 away, two stay
    inventory().add("crit", 1);
    inventory().add("radius", 2);
    // 2 extracting items on towers
    for (const char* tower : {"alpha", "zeta"}) {
        GearItemPtr gear = inventory().add("rate", 3);
        equipment().add(tower, gear);
        equipment().remove(tower, gear);
    }
    // The two extracting rate items form no stack here but still hold a place each, so 4 stacks +
    // 2 = 6 of 10 places are reserved.
    std::list<std::list<GearItemPtr>> stacks;
    inventory().group(stacks);
    std::vector<size_t> sizes;
    for (const auto& stack : stacks) sizes.push_back(stack.size());
    EXPECT_EQ(sizes, (std::vector<size_t>{1, 2, 1, 1}));  // power 2 busy, power 1 x2, radius 2, crit 1
    EXPECT_EQ(inventory().capacity(), 10);
    EXPECT_EQ(inventory().reservedSpace(), 6);
    EXPECT_TRUE(inventory().isFreeSpace());
}

// Five kinds at two levels make 10 different stacks of one item, which fill the 10 places exactly.
TEST_F(GearInventory, NoFreeSpaceWhenReservedReachesCapacity) {
    const char* kinds[] = {"power", "rate", "radius", "crit", "critvalue"};
    for (int level = 1; level <= 2; ++level)
        for (const char* kind : kinds) inventory().add(kind, level);
    EXPECT_EQ(inventory().reservedSpace(), 10);
    EXPECT_FALSE(inventory().isFreeSpace());
    EXPECT_TRUE(inventory().isExistEqual("rate", 2));
    EXPECT_FALSE(inventory().isExistEqual("rate", 3));
}

TEST_F(GearInventory, RemoveTakesTheFreeItemOnly) {
    GearItemPtr onTower = inventory().add("power", 1);
    equipment().add("alpha", onTower);
    inventory().remove(onTower);
    EXPECT_TRUE(inventory().get(onTower->getID()));
    GearItemPtr loose = inventory().add("power", 1);
    inventory().remove(loose);
    EXPECT_FALSE(inventory().get(loose->getID()));
}

TEST_F(GearInventory, ItemsAndIdsSurviveARestart) {
    inventory().add("power", 2);
    inventory().add("crit", 1);
    restart();
    ASSERT_EQ(items().size(), 2u);
    EXPECT_EQ(inventory().lastId(), 2);
    EXPECT_EQ(inventory().add("rate", 1)->getID(), 3);
}

TEST_F(GearInventory, AddedCapacityIsSavedAtOnce) {
    inventory().capacityAdd(5);
    restart();
    EXPECT_EQ(inventory().capacity(), 15);
}

TEST_F(GearInventory, FinishedEarlyTimerIsSavedAtOnce) {
    GearItemPtr item = inventory().add("power", 3);
    inventory().add("power", 3);
    inventory().upgrade(item);
    const int id = item->getID();
    // Just 10 of the 180 s pass, so a restart that read an older save would find the item still
    // upgrading. The idle state below therefore depends on rateTime() writing the save itself.
    clock.advance(10);
    EXPECT_EQ(GearsBase::shared().costRate(static_cast<int>(item->getTime())), 17);  // 180 s
    item->rateTime();
    restart();  // nothing else saved in between
    GearItemPtr loaded = inventory().get(id);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->getState(), GearItem::Idle);  // the one second is long over
    EXPECT_EQ(loaded->getLevel(), 4);
}

TEST_F(GearInventory, DamagedPiecesOfTheSaveAreSkippedOneByOne) {
    // Records are split at }, and a bad one is dropped without losing its neighbours. Record 2 has
    // no numeric level, the blank pieces hold nothing, garbage isn't an item, and the second
    // record with id 3 loses to the first. The last id, stored as 3, has to rise to 7, the highest
    // id found.
    UserData::shared().write(InventoryGear::kKeyData,
                             "1 power 2 0 none 0 0 0 0}2 power x 0 none 0 0 0 0}}  }3 rate 1 0 none 0 0 0 0}"
                             "garbage}3 crit 1 0 none 0 0 0 0}7 radius 4 1 none 30 60 1700000080 0.5");
    UserData::shared().write(InventoryGear::kKeyLastId, 3);
    bw::LogCapture log;
    inventory().load();
    std::vector<int> ids;
    for (const auto& item : items()) ids.push_back(item->getID());
    EXPECT_EQ(ids, (std::vector<int>{1, 3, 7}));  // sorted: power, rate, radius
    EXPECT_TRUE(log.contains("[2 power x 0 none 0 0 0 0]"));
    EXPECT_TRUE(log.contains("[garbage]"));
    EXPECT_TRUE(log.contains("[3]"));  // the duplicate id
    EXPECT_EQ(inventory().lastId(), 7);  // never hands out a stored id again
    // The stored remaining time of 30 doesn't decide the result; it is worked out anew from
    // duration and start.
    EXPECT_EQ(inventory().get(7)->getTime(), 17.f);  // 60 s from 1700000080, 43 s later
}

TEST_F(GearInventory, ObserversHearEveryChange) {
    int calls = 0;
    inventory().observers.add(42, [&] { ++calls; });
    GearItemPtr a = inventory().add("power", 1);
    inventory().add("power", 1);
    inventory().upgrade(a);
    inventory().capacityAdd(1);
    // The same tag finds the callback again, which refers to the local counter and must not
    // outlive it.
    inventory().observers.remove(42);
    EXPECT_EQ(calls, 4);  // two adds, the merge's removal, the capacity
}

}  // namespace
