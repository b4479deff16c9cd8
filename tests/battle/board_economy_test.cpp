// The battle purse, tower prices and refusals, level awards and star totals, the
// difficulty factor and the data of dropped items.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "BoardTestSupport.h"
#include "battle/BonusItemParams.h"
#include "battle/Economy.h"
#include "battle/FinishLevelParams.h"
#include "engine/Log.h"
#include "storage/DataBase.h"

namespace {

// Fixture for the two purses a battle pays from. The helpers read the counters directly, so a test
// can see which purse a payment came from and not just the total.
class Purse : public BoardFixture {
protected:
    // Overwrites both amounts, so a case does not depend on what the previous one left behind.
    void fill(int battleGold, int bonusGold) {
        counters().setMoney(ScoreCounter::kBattleGold, battleGold, false);
        counters().setMoney(ScoreCounter::kBonusGold, bonusGold, true);
    }
    int battle() { return counters().getMoney(ScoreCounter::kBattleGold); }
    int bonus() { return counters().getMoney(ScoreCounter::kBonusGold); }
};

TEST_F(Purse, PaymentsTakeBattleGoldFirstThenTheBonusPurse) {
    // Each row gives both purses, the amount asked for, whether it is paid, and both purses
    // afterwards. An amount of 0 succeeds and changes nothing, while a negative one is refused and
    // so cannot add gold.
    struct Case {
        int battleGold, bonusGold, amount;
        bool paid;
        int battleAfter, bonusAfter;
    } cases[] = {
        {30, 100, 50, true, 0, 80},   // battle gold runs dry, the bonus purse pays the rest
        {0, 100, 40, true, 0, 60},
        {70, 100, 50, true, 20, 100},
        {50, 0, 50, true, 0, 0},
        {30, 10, 41, false, 30, 10},  // short: refused, nothing taken
        {0, 0, 1, false, 0, 0},
        {-5, 100, 50, true, -5, 50},  // a deficit is not charged to the bonus purse
        {20, 20, 0, true, 20, 20},
        {20, 20, -3, false, 20, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.battleGold) + "+" + std::to_string(c.bonusGold) + " pay " +
                     std::to_string(c.amount));
        fill(c.battleGold, c.bonusGold);
        // The level is the plain sum even with a deficit: -5 and 100 give 95.
        EXPECT_EQ(economy::getMoneyLevel(), c.battleGold + c.bonusGold);
        EXPECT_EQ(economy::pay(c.amount), c.paid);
        EXPECT_EQ(battle(), c.battleAfter);
        EXPECT_EQ(bonus(), c.bonusAfter);
    }
}

TEST_F(Purse, TheBonusPurseIsSavedWhenItPays) {
    fill(30, 100);
    // 30 comes from battle gold and the remaining 20 from the bonus purse, which leaves 80 to be
    // found after the restart.
    economy::subMoneyLevel(50);
    resetServices();  // a new process on the same save
    EXPECT_EQ(counters().getMoney(ScoreCounter::kBonusGold), 80);
    EXPECT_EQ(counters().getMoney(ScoreCounter::kBattleGold), 0);
}

// Adds the tower price table to the purses. A failed load is fatal in the set-up, so the test body
// is not run against an empty table.
class Prices : public Purse {
protected:
    void SetUp() override {
        Purse::SetUp();
        ASSERT_TRUE(towers().load("ini/towers.xml"));
    }
    mlTowersInfo& towers() { return mlTowersInfo::shared(); }
};

TEST_F(Prices, BuildUpgradeAndDigPricesWithTheirRefusals) {
    using economy::Refusal;
    // The last number passed to each price call is the gold at hand, so the refusals do not depend
    // on the counters. Pairs such as 100 and 99 show that exact money is enough. A cost of 0 comes
    // with several refusals, so a caller must look at the refusal and not take 0 to mean free.
    struct Case {
        const char* what;
        economy::Price price;
        int cost;
        Refusal refusal;
    } cases[] = {
        {"build affordable", economy::buildPrice(towers(), "arrow", 100), 100, Refusal::none},
        {"build short", economy::buildPrice(towers(), "arrow", 99), 100, Refusal::notEnoughGold},
        {"build unknown", economy::buildPrice(towers(), "catapult", 1000), 0, Refusal::unknownTower},
        {"upgrade to 2", economy::upgradePrice(towers(), "arrow", 1, 150), 150, Refusal::none},
        {"upgrade to 3 short", economy::upgradePrice(towers(), "arrow", 2, 199), 200, Refusal::notEnoughGold},
        {"upgrade past the top", economy::upgradePrice(towers(), "arrow", 3, 1 << 30), 9999999, Refusal::noSuchLevel},
        {"upgrade unknown", economy::upgradePrice(towers(), "catapult", 1, 1000), 0, Refusal::unknownTower},
        {"upgrade bad level", economy::upgradePrice(towers(), "arrow", -2, 1000), 0, Refusal::noSuchLevel},
        {"dig affordable", economy::digPrice(towers(), false, 80), 80, Refusal::none},
        {"dig short", economy::digPrice(towers(), false, 79), 80, Refusal::notEnoughGold},
        {"dig an open place", economy::digPrice(towers(), true, 1000), 0, Refusal::placeActive},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.price.cost, c.cost);
        EXPECT_EQ(c.price.refusal, c.refusal);
        // allowed() must agree with the refusal in every row, including those whose cost is 0.
        EXPECT_EQ(c.price.allowed(), c.refusal == Refusal::none);
    }
}

TEST_F(Prices, ARefusedOperationSpendsNothing) {
    fill(60, 30);
    // Asking for a price and paying it are separate steps. The purses hold 60 + 30 = 90, short of
    // the 100 for the tower, and the refused price leaves both as they were.
    const economy::Price price = economy::buildPrice(towers(), "arrow", economy::getMoneyLevel());
    ASSERT_FALSE(price.allowed());
    EXPECT_STREQ(economy::refusalText(price.refusal), "not enough gold");
    EXPECT_EQ(battle(), 60);
    EXPECT_EQ(bonus(), 30);
    const economy::Price dig = economy::digPrice(towers(), false, economy::getMoneyLevel());
    ASSERT_TRUE(dig.allowed());
    // The 80 takes all 60 of the battle gold and 20 of the bonus purse, leaving 10.
    ASSERT_TRUE(economy::pay(dig.cost));
    EXPECT_EQ(battle(), 0);
    EXPECT_EQ(bonus(), 10);
}

// The refund covers the build price and each upgrade up to the given level: at level 1 it is 0.6 x
// 100 = 60, at level 2 it is 0.6 x (100 + 150) = 150. An unknown tower refunds nothing.
TEST_F(Prices, SellingReturnsTheRateOfEverythingSpent) {
    EXPECT_EQ(economy::sellRefund(towers(), "arrow", 1), 60);
    EXPECT_EQ(economy::sellRefund(towers(), "arrow", 2), 150);  // 0.6 x 250
    EXPECT_EQ(economy::sellRefund(towers(), "catapult", 2), 0);
}

// Fixture for the shared level catalogue. The reset follows the base set-up, so the catalogue
// starts again with this test's files and counters and not with those of the test before.
class Levels : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        LevelParams::shared().reset();
    }
    LevelParams& levels() { return LevelParams::shared(); }
};

TEST_F(Levels, CatalogueFromTheLevelsFileAndTheLevelFiles) {
    std::list<unsigned> indices;
    levels().fetch(indices);
    // Level numbers may have gaps: 2 is absent here, and the lookups for it below return 0. The
    // comparison covers the order as well.
    EXPECT_EQ(indices, (std::list<unsigned>{0, 1, 3}));
    EXPECT_EQ(levels().getWaveCount(0, false), 3);
    EXPECT_EQ(levels().getWaveCount(0, true), 1);
    EXPECT_EQ(levels().getLives(0, false), 20);
    EXPECT_EQ(levels().getLives(0, true), 1);
    EXPECT_EQ(levels().getStartGear(0, false), 250);
    EXPECT_EQ(levels().getStartGear(0, true), 180);
    EXPECT_EQ(levels().getExclude(0, false), "tesla,mortar");
    EXPECT_EQ(levels().getExclude(0, true), "no towers");
    EXPECT_EQ(levels().getFuel(0, false), 0);
    EXPECT_EQ(levels().getMaxStars(0, false), 3);
    EXPECT_EQ(levels().getMaxStars(0, true), 2);
    EXPECT_EQ(levels().getMaxStars(2, false), 0);  // not in the catalogue
    // Opened just before the call under test, so the line cannot come from the getMaxStars lookup
    // of the same absent level above.
    bw::LogCapture log;
    EXPECT_EQ(levels().getLives(2, false), 0);
    EXPECT_TRUE(log.contains("unknown level [2]"));
}

TEST_F(Levels, AwardsArePaidDouble) {
    // The expected gold is what is paid out, twice the value in the level's table: 60 for three
    // stars on level 0 stands for 30 there. No stars, an absent level and a star count beyond the
    // table all pay 0.
    struct Case {
        int level, stars;
        bool hard;
        unsigned gold;
    } cases[] = {
        {0, 1, false, 20}, {0, 2, false, 40}, {0, 3, false, 60}, {0, 0, false, 0},
        {0, 3, true, 80},  {0, 0, true, 0},   {1, 2, false, 12}, {2, 3, false, 0},
        {3, 1, false, 0},  // a negative table value is read as 0
        {3, 2, false, 2},  // the default table value is 1
        {0, 4, false, 0},  // outside the table
    };
    for (const auto& c : cases)
        EXPECT_EQ(levels().getAwardGold(c.level, c.stars, c.hard), c.gold)
            << c.level << " " << c.stars << (c.hard ? " hard" : "");
}

TEST_F(Levels, TheStartingGoldIsGrantedOncePerSave) {
    EXPECT_EQ(counters().getMoney(ScoreCounter::kGold), 500);
    // A second grant would show as 1000. The reset is repeated on both sides of the simulated
    // restart, so neither the running process nor the reloaded save may grant the gold again.
    levels().reset();
    resetServices();  // a new process on the same save
    levels().reset();
    EXPECT_EQ(counters().getMoney(ScoreCounter::kGold), 500);
}

TEST_F(Levels, FinishingALevelPaysGoldAndTheStarsNotYetCounted) {
    // The gold is compared with this starting amount, because the save already holds the starting
    // grant.
    const int gold = counters().getMoney(ScoreCounter::kGold);
    levels().onLevelFinished(0, 1, GameMode::normal);
    EXPECT_EQ(counters().getMoney(ScoreCounter::kGold), gold + 20);
    EXPECT_EQ(counters().getMoney(ScoreCounter::kStars), 1);
    // A hard win is worth 3 + 2 stars; one was counted already.
    levels().onLevelFinished(0, 1, GameMode::hard);
    // The level is now worth 5 stars and 1 was counted before, so this win adds 4: 1 + 4 = 5.
    EXPECT_EQ(counters().getMoney(ScoreCounter::kStars), 5);
    // The count per level is kept in the user data. It is what lets a later finish add just the
    // stars above it, and the 3-star win below add none.
    EXPECT_EQ(user().get<int>("levelstars_0", 0), 5);
    // A later normal win with 3 stars adds no star, only its gold.
    levels().onLevelFinished(0, 3, GameMode::normal);
    EXPECT_EQ(counters().getMoney(ScoreCounter::kStars), 5);
    // The three wins paid 20, 80 and 60. Gold is paid again on each win, unlike stars.
    EXPECT_EQ(counters().getMoney(ScoreCounter::kGold), gold + 20 + 80 + 60);
    // A lost level pays nothing.
    levels().onLevelFinished(1, 0, GameMode::normal);
    EXPECT_EQ(counters().getMoney(ScoreCounter::kGold), gold + 160);
}

TEST_F(Levels, StartingALevelPaysItsFuel) {
    // A stock of 10 is set first, so that any charge would show as a smaller number.
    counters().setMoney(ScoreCounter::kFuel, 10, true);
    levels().onLevelStarted(0, GameMode::normal);
    EXPECT_EQ(counters().getMoney(ScoreCounter::kFuel), 10);  // the fuel price is always 0
}

TEST(StarsTable, LivesAgainstThresholds) {
    // Reaching a threshold exactly is enough: 15 lives against 15 give 3 stars. The thresholds are
    // tested separately and need not be in order: 7 lives against 10, 5 and 20 fail the first,
    // pass the second and fail the third, which gives 2.
    struct Case {
        int lives, s1, s2, s3, stars;
    } cases[] = {
        {12, 5, 10, 15, 2}, {15, 5, 10, 15, 3}, {4, 5, 10, 15, 0}, {5, 5, 10, 15, 1},
        {0, 0, 0, 0, 3},    // thresholds left at 0: 3 stars even for a lost level
        {-2, 0, 0, 0, 0},   {7, 10, 5, 20, 2},  // the last test that holds wins
    };
    for (const auto& c : cases)
        EXPECT_EQ(countStars(c.lives, c.s1, c.s2, c.s3), c.stars) << c.lives << " lives, " << c.s1 << "/" << c.s2 << "/"
                                                                  << c.s3;
}

// Fixture for the factor that the shared Collection works out from the stored level results, the
// count of passed levels and the replay counts in the user data.
class Difficulty : public BoardFixture {
protected:
    Collection& collection() { return Collection::shared(); }
};

TEST_F(Difficulty, FactorFromPassedLevelsAndReplays) {
    // Full results give 1.2 and weak or missing ones 0.9. Replays lower the factor for the newest
    // level: 4 of them give 1.2 x 0.85 = 1.02 and 2 give 1.2 x 0.95 = 1.14. It does not fall below
    // 0.85 however many there are.
    struct Case {
        const char* what;
        int passed;
        std::vector<int> results;
        int level;
        int smartReplays;
        float factor;
    } cases[] = {
        {"nothing passed", 0, {}, 0, 0, 1.0f},
        {"three 3-star levels, an old level", 3, {3, 3, 3}, 1, 0, 1.2f},
        {"the newest level after 4 replays", 3, {3, 3, 3}, 3, 4, 1.02f},
        {"weak results are raised to 0.9", 2, {1, 0}, 0, 0, 0.9f},
        {"the newest level, no replays", 2, {1, 0}, 2, 0, 0.9f},
        {"many replays, floor 0.85", 2, {1, 0}, 2, 15, 0.85f},
        {"replays ease the newest level at most to half, floor 0.85", 3, {3, 3, 3}, 3, 40, 0.85f},
        {"two replays", 5, {3, 3, 3, 3, 3}, 5, 2, 1.14f},
        {"a missing result counts 0", 3, {3}, 0, 0, 0.9f},
        // From a damaged save: must not walk (or store) two billion levels.
        {"a huge count of passed levels", 2'000'000'000, {3, 3, 3}, 0, 0, 0.9f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The user data is cleared before the collection is reset, because the collection is
        // rebuilt from it. In the other order the results of the previous case would be read back
        // in.
        user().clear();
        collection().reset();
        user().level_setCountPassed(c.passed);
        for (size_t i = 0; i < c.results.size(); ++i) collection().levelResult(static_cast<int>(i), c.results[i]);
        // The replays are counted for the level being asked about, so a row can tell the newest
        // level from an older one.
        for (int r = 0; r < c.smartReplays; ++r) user().level_incReplayCountSmart(c.level, 0);
        // The factor is the product of float steps, so it is compared within a small tolerance.
        EXPECT_NEAR(collection().complexityLevel(c.level), c.factor, 1e-5);
    }
}

TEST_F(Difficulty, ResultsKeepTheBestAndSurviveARestart) {
    collection().levelResult(4, 2);
    collection().levelResult(4, 1);
    collection().levelResult(0, 3);
    EXPECT_EQ(collection().result(4), 2);
    // The stored text is ordered by level although level 4 was recorded first, and it holds the
    // better result, 2, and not the later 1.
    EXPECT_EQ(user().get_str(Collection::kKey), "0:3,4:2");
    // Saved before the services are reset, so the results read afterwards have to come from the
    // stored text.
    user().save();
    resetServices();
    EXPECT_EQ(collection().result(4), 2);
    EXPECT_EQ(collection().result(0), 3);
}

TEST_F(Difficulty, MalformedStoredResultsAreSkipped) {
    user().write(Collection::kKey, "1:3,x:2,2:lots");
    // The capture covers both the reset and the first read, so the complaints are caught whichever
    // of the two parses the text. One bad entry must not cost the good one beside it.
    bw::LogCapture log;
    collection().reset();
    EXPECT_EQ(collection().result(1), 3);
    EXPECT_TRUE(log.contains("[x:2]"));
    EXPECT_TRUE(log.contains("[2:lots]"));
}

// Each test loads its own database object, so nothing is carried over between tests. If the load
// fails, the test body is skipped.
class BonusItems : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        ASSERT_TRUE(database.load("ini/database.xml"));
    }
    DataBase database;
};

TEST_F(BonusItems, TheLevelIsThePlayersClampedToTheTable) {
    struct Case {
        // The table of this item has rows 0 to 2, so a player level of 7 gives row 2 and -3 gives
        // row 0.
        int playerLevel, row;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {7, 2}, {-3, 0}};
    for (const auto& c : cases) {
        const auto item = readBonusItemParams("bomb", database, c.playerLevel);
        ASSERT_TRUE(item.has_value()) << c.playerLevel;
        EXPECT_EQ(item->level, c.row) << c.playerLevel;
    }
    // With no level passed, the player's level comes from the user data under a key that ends in
    // the item's name. The values below are those of row 1.
    user().write("BonusItemLevelbomb", 1);
    const auto item = readBonusItemParams("bomb", database);
    ASSERT_TRUE(item.has_value());
    EXPECT_EQ(item->count, 3);
    EXPECT_FLOAT_EQ(item->radiusForCreate, 40);
    EXPECT_FLOAT_EQ(item->damage, 20);
    EXPECT_FLOAT_EQ(item->radius, 60);
    EXPECT_FLOAT_EQ(item->interval, 0.5f);
    // Comparing with an optional checks that the value is present as well as what it is. The
    // velocity rate is absent, which is different from 0.
    EXPECT_EQ(item->fireRate, std::optional<float>(2.f));
    EXPECT_FALSE(item->velocityRate.has_value());
}

TEST_F(BonusItems, MissingDataRefusesTheDrop) {
    struct Case {
        const char* item;
        int playerLevel;
        // A null text marks the row that must succeed. The others name a piece of the log line
        // that explains the refusal.
        const char* logged;
    } cases[] = {
        {"zerolevels", 0, nullptr},  // "maxlevel" 0 would select row -1: row 0 instead
        {"short", 2, "[count]"},  // the row the player's level selects is missing
        {"nomax", 0, "no maxlevel"},
        {"unknown", 0, "no maxlevel"},
        {"empty", 0, "count [0]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        // A new capture for each row, so a line logged for one item cannot satisfy the check for
        // the next.
        bw::LogCapture log;
        const auto item = readBonusItemParams(c.item, database, c.playerLevel);
        if (!c.logged) {
            ASSERT_TRUE(item.has_value());
            EXPECT_EQ(item->level, 0);
            continue;
        }
        EXPECT_FALSE(item.has_value());
        // The first line is added to the message if there is one, since front() on an empty list
        // is undefined.
        EXPECT_TRUE(log.contains(c.logged)) << (log.lines().empty() ? "" : log.lines().front());
    }
}

TEST_F(BonusItems, DropsOnAFlattenedCircleAtIntervals) {
    const auto item = readBonusItemParams("bomb", database, 1);  // 3 items, radius 40, 0.5 s apart
    ASSERT_TRUE(item.has_value());
    // A fixed seed makes the drop positions the same on every run.
    bw::Rand48 random(3);
    const auto drops = planBonusDrops(*item, bw::Vec2(500, 300), random);
    ASSERT_EQ(drops.size(), 3u);
    for (size_t k = 0; k < drops.size(); ++k) {
        // The first item falls at once and the others follow at 0.5 s and 1 s.
        EXPECT_FLOAT_EQ(drops[k].delay, 0.5f * static_cast<float>(k));
        const bw::Vec2 offset = drops[k].position - bw::Vec2(500, 300);
        // On the circle once the vertical flattening is undone.
        EXPECT_NEAR(std::hypot(offset.x, offset.y / 1.5f), 40.f, 1e-3);
    }
    // Row 0 drops a single item, which lands on the given point itself and not on the circle,
    // without delay.
    const auto single = readBonusItemParams("bomb", database, 0);
    const auto one = planBonusDrops(*single, bw::Vec2(10, 20));
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].position, bw::Vec2(10, 20));
    EXPECT_FLOAT_EQ(one[0].delay, 0);
}

}  // namespace
