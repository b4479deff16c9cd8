// Attaching gear to tower types, the factors it gives, extraction and restarts.
#include <gtest/gtest.h>

#include <list>

#include "GearTestSupport.h"
#include "engine/Log.h"

namespace {

using GearEquipment = GearFixture;

// Exercises the link between gear items and towers: attaching, the factors a tower gets, timed
// extraction, restarts and the full reset. An item is made by the inventory and then handed to the
// equipment, which records the tower as its holder. Removing it starts a timer, and the item stays
// on the tower until the inventory takes note that the time is over. The helper reads a tower's
// current items into a new list, so a result doesn't follow later changes.
std::list<GearItemPtr> on(const std::string& tower) {
    std::list<GearItemPtr> out;
    TowerEquipment::shared().getEquipment(tower, out);
    return out;
}

// A factor is its base plus the value of the attached gear of that kind: power 2 gives alpha 1 +
// 0.10 damage, crit 3 gives 0 + 0.06. A tower without gear and an unknown name both end at the
// bare base.
TEST_F(GearEquipment, FactorsAreBasePlusTheGearOfEachKind) {
    equipment().add("alpha", inventory().add("power", 2));
    equipment().add("alpha", inventory().add("crit", 3));
    equipment().add("zeta", inventory().add("rate", 1));
    const struct {
        const char* tower;
        float damage, radius, rate, crit, critvalue;
    } cases[] = {
        {"alpha", 1.10f, 1.f, 1.f, 0.06f, 1.f},
        {"zeta", 1.f, 1.f, 1.04f, 0.f, 1.f},
        {"beta", 1.f, 1.f, 1.f, 0.f, 1.f},
        {"nosuch", 1.f, 1.f, 1.f, 0.f, 1.f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tower);
        EXPECT_FLOAT_EQ(equipment().getDamage(c.tower), c.damage);
        EXPECT_FLOAT_EQ(equipment().getRadius(c.tower), c.radius);
        EXPECT_FLOAT_EQ(equipment().getRate(c.tower), c.rate);
        EXPECT_FLOAT_EQ(equipment().getCrit(c.tower), c.crit);
        EXPECT_FLOAT_EQ(equipment().getCritvalue(c.tower), c.critvalue);
    }
    // find() gives the level of the attached gear, with 0 for none.
    EXPECT_EQ(equipment().find("alpha", "crit"), 3);
    EXPECT_EQ(equipment().find("alpha", "rate"), 0);
    EXPECT_TRUE(equipment().isExist("zeta", "rate"));
}

TEST_F(GearEquipment, AttachedItemLeavesTheFreeStacks) {
    GearItemPtr item = inventory().add("radius", 1);
    equipment().add("zeta", item);
    EXPECT_EQ(item->getHolder(), "zeta");
    // Gear in use on a tower takes no inventory place.
    EXPECT_EQ(inventory().reservedSpace(), 0);
    EXPECT_FALSE(inventory().isExistEqual("radius", 1));
}

TEST_F(GearEquipment, AttachingTwiceIsRefused) {
    GearItemPtr item = inventory().add("radius", 1);
    equipment().add("zeta", item);
    bw::LogCapture log;
    // The item already has a holder, so the second tower gets nothing and the log names the tower
    // that keeps it.
    equipment().add("alpha", item);
    EXPECT_TRUE(on("alpha").empty());
    EXPECT_EQ(item->getHolder(), "zeta");
    EXPECT_TRUE(log.contains("[zeta]"));
}

TEST_F(GearEquipment, ExtractedItemWorksUntilTheTimerEnds) {
    GearItemPtr item = inventory().add("power", 1);
    equipment().add("alpha", item);
    equipment().remove("alpha", item);
    EXPECT_EQ(item->getState(), GearItem::Extracting);
    EXPECT_FLOAT_EQ(equipment().getDamage("alpha"), 1.05f);
    EXPECT_EQ(inventory().reservedSpace(), 1);  // its place is held while it comes off
    // Extraction of a level 1 item takes 30 s; the update then acts on the moved clock.
    clock.advance(30);
    inventory().update(1);
    EXPECT_TRUE(on("alpha").empty());
    EXPECT_FLOAT_EQ(equipment().getDamage("alpha"), 1.f);
    EXPECT_FALSE(item->isEquipped());
    EXPECT_EQ(item->getState(), GearItem::Idle);
    EXPECT_TRUE(inventory().isExistEqual("power", 1));
}

TEST_F(GearEquipment, AttachmentSurvivesARestart) {
    GearItemPtr item = inventory().add("critvalue", 4);
    equipment().add("zeta", item);
    restart();
    ASSERT_EQ(on("zeta").size(), 1u);
    EXPECT_EQ(on("zeta").front()->getID(), item->getID());
    EXPECT_FLOAT_EQ(equipment().getCritvalue("zeta"), 1.4f);
}

TEST_F(GearEquipment, RestartAfterTheExtractionExpiredDetachesTheItem) {
    GearItemPtr item = inventory().add("power", 1);
    equipment().add("alpha", item);
    equipment().remove("alpha", item);
    const int id = item->getID();
    clock.advance(3600);  // the game stays closed for an hour
    restart();
    GearItemPtr loaded = inventory().get(id);
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(loaded->isEquipped());
    EXPECT_EQ(loaded->getState(), GearItem::Idle);
    EXPECT_TRUE(on("alpha").empty());
    EXPECT_FLOAT_EQ(equipment().getDamage("alpha"), 1.f);
    // ... and so it stays on the next start
    restart();
    EXPECT_TRUE(on("alpha").empty());
    EXPECT_FALSE(inventory().get(id)->isEquipped());
}

TEST_F(GearEquipment, RestartDuringTheExtractionKeepsItRunning) {
    GearItemPtr item = inventory().add("power", 1);
    equipment().add("alpha", item);
    equipment().remove("alpha", item);
    // 10 of the 30 s pass before the restart, so 20 are left, and 20 more end the extraction.
    clock.advance(10);
    restart();
    ASSERT_EQ(on("alpha").size(), 1u);
    GearItemPtr loaded = on("alpha").front();
    EXPECT_EQ(loaded->getState(), GearItem::Extracting);
    EXPECT_EQ(loaded->getTime(), 20.f);
    clock.advance(20);
    inventory().update(1);
    EXPECT_TRUE(on("alpha").empty());
}

TEST_F(GearEquipment, StoredIdsThatAreGoneOrHeldElsewhereAreSkipped) {
    GearItemPtr item = inventory().add("power", 1);
    equipment().add("alpha", item);
    // Id 1 is the item above, the first of a fresh inventory. 77 belongs to no item, x is no
    // number, and zeta claims an item that alpha holds, so one entry in the two lists survives.
    UserData::shared().write(std::string(TowerEquipment::kKeyPrefix) + "alpha", "1,77,x");
    UserData::shared().write(std::string(TowerEquipment::kKeyPrefix) + "zeta", "1");
    bw::LogCapture log;
    equipment().load();
    EXPECT_EQ(on("alpha").size(), 1u);
    EXPECT_TRUE(on("zeta").empty());
    EXPECT_TRUE(log.contains("[zeta]"));
}

TEST_F(GearEquipment, FullProgressResetEmptiesInventoryAndTowers) {
    GearItemPtr item = inventory().add("power", 2);
    equipment().add("alpha", item);
    inventory().add("rate", 1);
    inventory().capacityAdd(6);
    // Clearing the store is the sole reset call, so inventory and towers have to follow it, down
    // to the ids, which start again at 1.
    UserData::shared().clear();
    EXPECT_TRUE(on("alpha").empty());
    std::list<GearItemPtr> all;
    inventory().fetch(all);
    EXPECT_TRUE(all.empty());
    EXPECT_EQ(inventory().capacity(), 10);
    EXPECT_FLOAT_EQ(equipment().getDamage("alpha"), 1.f);
    EXPECT_EQ(inventory().add("crit", 1)->getID(), 1);
}

}  // namespace
