// Item text round trip, damaged texts and the merge preview.
#include <gtest/gtest.h>

#include "GearTestSupport.h"
#include "engine/Log.h"
#include "progression/GearItem.h"

namespace {

using GearItemText = GearFixture;

// Checks the text form in which an item is saved, along with creating items and previewing a
// merge. serialize() writes nine fields parted by spaces, in the order id, kind, level, state,
// holder, remaining time, duration, start and a spare value; createFromText() reads them back, or
// returns null and logs the text it refused. The round trip uses an extracting item, since a free
// idle one has no holder and no running timer to compare.
TEST_F(GearItemText, RoundTripKeepsEveryFieldAndTheWholeStart) {
    GearItemPtr item = inventory().add("radius", 3);
    ASSERT_TRUE(item);
    equipment().add("zeta", item);
    equipment().remove("zeta", item);  // extracting: every timer field set
    ASSERT_EQ(item->getStart(), kStart);

    GearItemPtr copy = GearItem::createFromText(item->serialize());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getID(), item->getID());
    EXPECT_EQ(copy->getName(), "radius");
    EXPECT_EQ(copy->getLevel(), 3);
    EXPECT_EQ(copy->getState(), GearItem::Extracting);
    EXPECT_EQ(copy->getHolder(), "zeta");
    EXPECT_EQ(copy->getTime(), item->getTime());
    EXPECT_EQ(copy->getDuration(), 60);
    EXPECT_EQ(copy->getStart(), kStart);
    EXPECT_EQ(copy->serialize(), item->serialize());
}

TEST_F(GearItemText, SavedStartIsAWholeNumber) {
    GearItemPtr a = inventory().add("power", 1);
    inventory().add("power", 1);
    inventory().upgrade(a);
    const std::string saved = UserData::shared().get_str(InventoryGear::kKeyData, "");
    // The spaces around the number show that the full value is there, not a short form like
    // 1.7e+09, which would lose the last digits.
    EXPECT_NE(saved.find(" 1700000123 "), std::string::npos) << saved;
}

TEST_F(GearItemText, FreeItemWritesNoneAsHolder) {
    GearItemPtr item = inventory().add("crit", 2);
    EXPECT_EQ(item->serialize(), "1 crit 2 0 none 0 0 0 0");
    GearItemPtr copy = GearItem::createFromText(item->serialize());
    ASSERT_TRUE(copy);
    EXPECT_FALSE(copy->isEquipped());
}

TEST_F(GearItemText, OldShortFloatStartIsStillRead) {
    GearItemPtr copy = GearItem::createFromText("4 power 2 1 none 100 120 1.7e+09 0");
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getStart(), 1'700'000'000);
}

// An idle item has no running timer, so the stored 50, 120 and start give way to 0, 1 and 0.
TEST_F(GearItemText, IdleItemTimerIsResetOnLoad) {
    GearItemPtr copy = GearItem::createFromText("4 power 2 0 none 50 120 1700000000 0");
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getDuration(), 1);
    EXPECT_EQ(copy->getTime(), 0.f);
    EXPECT_EQ(copy->getStart(), 0);
}

TEST_F(GearItemText, DamagedTextsAreRefusedWithALogLine) {
    // Past the first two, each text spoils one field or the field count of a record. The id in the
    // last one doesn't fit in 32 bits.
    const char* damaged[] = {
        "",
        "garbage",
        "1 power 2 0 none 0 0 0",          // a field short
        "1 power 2 0 none 0 0 0 0 9",      // a field too many
        "x power 2 0 none 0 0 0 0",        // id
        "0 power 2 0 none 0 0 0 0",        // id must be positive
        "1 laser 2 0 none 0 0 0 0",        // kind
        "1 power 0 0 none 0 0 0 0",        // level below 1
        "1 power 9 0 none 0 0 0 0",        // level above the maximum
        "1 power 2 7 none 0 0 0 0",        // state
        "1 power 2 1 none -5 0 0 0",       // remaining
        "1 power 2 1 none 5 1e3 0 0",      // duration
        "1 power 2 1 none 5 10 soon 0",    // start
        "1 power 2 1 none 5 10 0 nan",     // spare value
        "99999999999 power 2 0 none 0 0 0 0",
    };
    for (const char* text : damaged) {
        bw::LogCapture log;
        EXPECT_FALSE(GearItem::createFromText(text)) << text;
        EXPECT_TRUE(log.contains(quoted(text))) << text;
    }
}

// Each level the partner falls short halves the share: 3 against 1 is two levels, so 100 / 2 / 2 =
// 25. Upwards it isn't the mirror image, as one level more still gives 100 and two give 200.
TEST_F(GearItemText, MergePreviewHalvesPerMissingLevel) {
    const struct {
        int own, other;
        float percent;
    } cases[] = {{2, 2, 100.f}, {2, 1, 50.f}, {3, 1, 25.f}, {1, 2, 100.f}, {1, 3, 200.f}};
    for (const auto& c : cases) {
        GearItemPtr own = GearItem::create("power", c.own, 1);
        GearItemPtr other = GearItem::create("power", c.other, 2);
        EXPECT_FLOAT_EQ(own->getPercentUpgrade(*other), c.percent) << c.own << " vs " << c.other;
    }
}

TEST_F(GearItemText, UnknownKindMakesNoItem) {
    bw::LogCapture log;
    // Level and id are valid here, so the kind alone is the reason for the refusal.
    EXPECT_FALSE(GearItem::create("laser", 1, 1));
    EXPECT_TRUE(log.contains("[laser]"));
}

}  // namespace
