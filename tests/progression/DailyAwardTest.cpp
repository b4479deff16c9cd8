// The daily award as the package ships it: one gift per calendar day in a six-day cycle,
// taken with its button; clocks moved back or far forward pay at most once.
#include "progression/EveryDayAward.h"

#include "ScreenFixture.h"

namespace {

class DailyAward : public ProgressionScreens {
protected:
    // Opens the award over the screen; null when there is nothing today.
    EveryDayAward* open() {
        award = EveryDayAward::create(false);
        if (!award) return nullptr;
        screen->pushLayer(award.get(), true, false);
        driver.frames(2);
        return award.get();
    }
    // Opens it and takes the gift with the button; the day shown, or 0 when none showed.
    unsigned take() {
        if (!open()) return 0;
        const unsigned day = award->getAwardDay();
        EXPECT_TRUE(tapIn(award.get(), "menu/get"));
        driver.advance(1);
        return day;
    }
    int gearCount() {
        std::list<GearItemPtr> items;
        inventory().fetch(items);
        return static_cast<int>(items.size());
    }

    IntrusivePtr<EveryDayAward> award;
};

TEST_F(DailyAward, OncePerDayInASixDayCycleAndAMissedDayStartsAgain) {
    ASSERT_TRUE(open());
    EXPECT_FALSE(driver.savePicture("awardeveryday_en").empty());
    award->disappearance(true);
    driver.advance(0.5f);
    EXPECT_EQ(take(), 1u);
    EXPECT_EQ(gearCount(), 1);
    EXPECT_EQ(screen->getTopLayer(), screen->getMainLayer()) << "the award closes once taken";
    EXPECT_EQ(take(), 0u) << "a second visit on the same day shows nothing";
    EXPECT_EQ(gearCount(), 1);

    const int goldBefore = gold();
    for (unsigned day = 2; day <= 6; ++day) {
        clock.advance(kDay);
        EXPECT_EQ(take(), day);
    }
    EXPECT_EQ(gearCount(), 5);
    EXPECT_EQ(gold(), goldBefore + EveryDayAward::kGoldOfLastDay) << "day six pays gold";
    clock.advance(kDay);
    EXPECT_EQ(take(), 1u) << "after day six the cycle starts again";

    clock.advance(kDay);
    EXPECT_EQ(take(), 2u);
    clock.advance(3 * kDay);
    EXPECT_EQ(take(), 1u) << "a missed day restarts the cycle";

    // The progress is in the save: a restart on the same day still shows nothing.
    restart();
    EXPECT_EQ(take(), 0u);
}

TEST_F(DailyAward, AClockSetBackNeitherWrapsNorPaysAndAYearForwardPaysOnce) {
    ASSERT_EQ(take(), 1u);
    clock.advance(-40 * kDay);
    EXPECT_EQ(EveryDayAward::getDayNumber(), 0u);
    EXPECT_EQ(take(), 0u) << "a clock set back pays nothing";
    EXPECT_TRUE(log.contains("lies before the last award day"));

    clock.advance(40 * kDay + 365 * kDay);
    EXPECT_EQ(take(), 1u) << "a year later: one award, the cycle from day 1";
    EXPECT_EQ(gearCount(), 2);
    EXPECT_EQ(take(), 0u);
    clock.fail();
    EXPECT_FALSE(EveryDayAward::create(false)) << "no award while the clock cannot be read";
}

TEST_F(DailyAward, AFullInventoryAsksToEnlargeAndARefusalForfeitsTodaysGift) {
    fillInventory("power");
    const int stored = gearCount();
    setGold(0);
    ASSERT_TRUE(open());
    ASSERT_TRUE(tapIn(award.get(), "menu/get"));
    ASSERT_TRUE(topDialog());
    EXPECT_EQ(topDialog()->getDontAskKey(), "dialog_expandinventory");
    EXPECT_EQ(gearCount(), stored) << "nothing given while the question is open";
    ASSERT_TRUE(answer("no"));
    driver.advance(1);
    EXPECT_EQ(gearCount(), stored);
    EXPECT_EQ(take(), 0u) << "refused: today is recorded, the gift is gone";

    // With the gold for the places, the next day's gift arrives after the enlargement.
    clock.advance(kDay);
    inventory().clear();
    fillInventory("radius");
    setGold(100000);
    const int price = GearsBase::shared().costExpandInventory();
    ASSERT_TRUE(open());
    ASSERT_EQ(award->getGearKind(), "radius");
    ASSERT_TRUE(tapIn(award.get(), "menu/get"));
    ASSERT_TRUE(answer("yes"));
    driver.advance(1);
    EXPECT_TRUE(inventory().isExistEqual("radius", award->getGearLevel()));
    EXPECT_EQ(gold(), 100000 - price);
    EXPECT_EQ(take(), 0u) << "taken today";
}

}  // namespace
