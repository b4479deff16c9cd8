// Tower operations on a running battle: building, upgrading, selling, digging and
// dropping consumables, with the refusals that cost nothing.
#include "BattleTestSupport.h"
#include "core/Macros.h"
#include "progression/Achievements.h"

namespace {

// Runs tower operations against a battle that has already started and checks their effects
// together: gold, the unit list, the places and the achievement counters. The host holds the
// selected place, which createTower builds on, while upgrading and selling take the tower itself.
// A refused operation must leave purse and board as they were. The wave has to stay quiet, because
// the bonus item tests compare unit counts across updates and a creep walking in would upset them.
class TowerOperations : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        writeLevel(0, level("startscore=\"200\" healths=\"20\" star1=\"1\" star2=\"2\" star3=\"3\"", quietWave()));
        start(0);
        untilStarted();
    }
    int battleGold() { return counters().getMoney(ScoreCounter::kBattleGold); }
    int bonusGold() { return counters().getMoney(ScoreCounter::kBonusGold); }
    HeadlessBattleHost::Place* placeAt(float x, float y) { return host().placeAt({x, y}); }
    // The place must be selected before createTower, which takes no position of its own. Clearing
    // the selection afterwards keeps a later call from building on a leftover one. The result is
    // empty when the board refuses, so callers assert it before use.
    UnitPointer buildOn(float x, float y, const std::string& name) {
        host().setSelectedTowerPlaces(placeAt(x, y));
        UnitPointer tower = board().createTower(name);
        host().resetSelectedPlace();
        return tower;
    }
    // Tests compare the total, not a difference, so the counters have to stand at zero when a test
    // begins.
    static int achievement(const char* name) { return Achievements::shared().info(name).counter; }
};

// A gun costs 50: the 30 battle gold goes first and the missing 20 comes from the bonus purse,
// leaving 100 - 20 = 80.
TEST_F(TowerOperations, BuildingPaysFromBattleGoldThenTheBonusPurse) {
    counters().setMoney(ScoreCounter::kBattleGold, 30, false);
    counters().setMoney(ScoreCounter::kBonusGold, 100, true);
    UnitPointer tower = buildOn(300, 330, "gun");
    ASSERT_TRUE(tower);
    EXPECT_EQ(battleGold(), 0);
    EXPECT_EQ(bonusGold(), 80);
    EXPECT_EQ(tower->getPosition(), bw::Vec2(300, 330));
    EXPECT_EQ(tower->getLevel(), 1u);
    EXPECT_EQ(placeAt(300, 330), nullptr) << "the place is taken";
    EXPECT_EQ(board().units().back(), tower);
    EXPECT_EQ(board().getFinishParams().spentGold, 50);
    EXPECT_EQ(achievement("ach_spend"), 50);
    EXPECT_EQ(achievement("ach_build"), 1);
    // The reset comes before the read so that the value has to come from what was saved, not from
    // memory.
    __userdata::reset();
    EXPECT_EQ(user().get_str("scores_L6").empty(), false) << "the bonus purse is saved";
}

TEST_F(TowerOperations, ARangeRateOfThePlaceScalesTheTower) {
    // The third place is closed and has a rate of 1.5.
    host().placeAt({900, 330})->setActive(true);
    // The place had to be opened first, since a closed one refuses the build. The gun's own radius
    // of 100 times 1.5 gives 150.
    UnitPointer tower = buildOn(900, 330, "gun");
    ASSERT_TRUE(tower);
    EXPECT_FLOAT_EQ(tower->getRadius(), 150.0f);
    EXPECT_FLOAT_EQ(tower->getRadiusRate(), 1.5f);
}

struct RefusalCase {
    const char* what;
    const char* tower;
    bw::Vec2 place;  // (0, 0): no place selected
    int gold;
};

// A gun costs 50, so 49 is one short. That case also needs an empty bonus purse, because a build
// draws on both. The last three cases share one place, so a refusal that used it up would spoil
// the next.
TEST_F(TowerOperations, RefusedBuildsSpendNothing) {
    const RefusalCase cases[] = {
        {"no place selected", "gun", {0, 0}, 200},
        {"a closed place", "gun", {900, 330}, 200},
        {"a tower the catalogue does not know", "cannon", {300, 330}, 200},
        {"the purse is short", "gun", {300, 330}, 49},
        {"the description cannot be built", "ghost", {300, 330}, 200},
    };
    for (const RefusalCase& c : cases) {
        counters().setMoney(ScoreCounter::kBattleGold, c.gold, false);
        const size_t units = board().units().size();
        host().setSelectedTowerPlaces(c.place == bw::Vec2() ? nullptr : placeAt(c.place.x, c.place.y));
        EXPECT_FALSE(board().createTower(c.tower)) << c.what;
        host().resetSelectedPlace();
        EXPECT_EQ(battleGold(), c.gold) << c.what;
        EXPECT_EQ(board().units().size(), units) << c.what;
        // The place must survive the refusal. placeAt finds closed places too, so this holds for
        // the closed case as well.
        if (c.place != bw::Vec2()) {
            EXPECT_NE(placeAt(c.place.x, c.place.y), nullptr) << c.what;
        }
    }
    EXPECT_EQ(board().getFinishParams().spentGold, 0);
}

// Level 2 costs 80: 100 - 80 leaves 20 in the purse, and the gold spent grows from 50 to 130.
TEST_F(TowerOperations, UpgradingReplacesTheTowerInItsPlace) {
    UnitPointer tower = buildOn(300, 330, "gun");
    ASSERT_TRUE(tower);
    UnitPointer creep = put("walker.xml", {2000, 2000});  // keeps the old tower's list non-trivial
    counters().setMoney(ScoreCounter::kBattleGold, 100, false);
    UnitPointer next = board().upgradeTower(tower.get());
    ASSERT_TRUE(next);
    EXPECT_EQ(next->getLevel(), 2u);
    EXPECT_EQ(next->getPosition(), tower->getPosition());
    EXPECT_EQ(battleGold(), 20);
    // The creep was added after the old tower, so this shows that the new one is appended rather
    // than put into the old one's slot.
    EXPECT_EQ(board().units().back(), next) << "the new tower joins the end";
    EXPECT_EQ(board().towerAt({300, 330}), next.get());
    EXPECT_EQ(tower->getParent(), nullptr) << "the old one is off the scene";
    EXPECT_EQ(board().getFinishParams().spentGold, 130);
    EXPECT_EQ(user().get<int>("towermaxupgradegun", 0), 2);
    EXPECT_EQ(achievement("ach_upgrade"), 1);
    EXPECT_EQ(achievement("ach_upgrademax"), 1) << "level 2 is the gun's last";

    EXPECT_FALSE(board().upgradeTower(next.get())) << "no level 3";
    EXPECT_EQ(battleGold(), 20);
}

TEST_F(TowerOperations, AFailedUpgradeKeepsTheOldTowerAndTheGold) {
    // The ghost is priced for level 2 but has no description for it (nor for level 1,
    // so the tower is made from a gun description and renamed).
    UnitPointer tower = buildOn(300, 330, "gun");
    ASSERT_TRUE(tower);
    tower->setName("ghost");
    counters().setMoney(ScoreCounter::kBattleGold, 100, false);
    EXPECT_FALSE(board().upgradeTower(tower.get()));
    EXPECT_EQ(battleGold(), 100);
    EXPECT_EQ(board().towerAt({300, 330}), tower.get());
    EXPECT_NE(tower->getParent(), nullptr);

    counters().setMoney(ScoreCounter::kBattleGold, 10, false);
    // Under its real name the tower has a level 2 again, so the 10 gold against a price of 80 is
    // what refuses it.
    tower->setName("gun");
    EXPECT_FALSE(board().upgradeTower(tower.get())) << "short purse";
    EXPECT_EQ(battleGold(), 10);
    EXPECT_FALSE(board().upgradeTower(nullptr));
}

// The refund counts both levels, although the tower being sold was itself bought for 80: half of
// 50 + 80 is 65. The spent gold drops by the same amount, so it is a net figure.
TEST_F(TowerOperations, SellingReturnsTheRateOfEverythingPaidAndLeavesAnOpenPlace) {
    UnitPointer tower = buildOn(300, 330, "gun");
    counters().setMoney(ScoreCounter::kBattleGold, 80, false);
    UnitPointer next = board().upgradeTower(tower.get());
    ASSERT_TRUE(next);
    // Both purses are emptied so that whatever they hold after the sale is the refund.
    counters().setMoney(ScoreCounter::kBattleGold, 0, false);
    counters().setMoney(ScoreCounter::kBonusGold, 0, true);
    ASSERT_TRUE(board().removeTower(next.get()));
    EXPECT_EQ(battleGold(), 65) << "0.5 x (50 + 80)";
    EXPECT_EQ(bonusGold(), 0) << "the refund is always battle gold";
    HeadlessBattleHost::Place* place = placeAt(300, 330);
    ASSERT_NE(place, nullptr);
    EXPECT_TRUE(place->getActive());
    EXPECT_EQ(board().towerAt({300, 330}), nullptr);
    EXPECT_EQ(board().getFinishParams().spentGold, 130 - 65);
    EXPECT_EQ(achievement("ach_sell"), 1);
    EXPECT_FALSE(board().removeTower(next.get())) << "no longer on the board";
    EXPECT_EQ(battleGold(), 65);
}

// Digging costs 40: 39 is one short, and 45 leaves 5.
TEST_F(TowerOperations, DiggingIsCheckedAgainstThePurse) {
    HeadlessBattleHost::Place* closed = placeAt(900, 330);
    ASSERT_FALSE(closed->getActive());
    counters().setMoney(ScoreCounter::kBattleGold, 39, false);
    EXPECT_FALSE(board().activateTowerPlace(closed));
    EXPECT_EQ(battleGold(), 39);
    EXPECT_FALSE(closed->getActive());

    counters().setMoney(ScoreCounter::kBattleGold, 45, false);
    EXPECT_TRUE(board().activateTowerPlace(closed));
    EXPECT_EQ(battleGold(), 5);
    EXPECT_TRUE(closed->getActive());
    EXPECT_FALSE(board().activateTowerPlace(closed)) << "already open";
    EXPECT_EQ(battleGold(), 5);
}

// The drops fall at 0, 0.5 and 1.0 s. The updates bring the clock to 0.3, 0.6 and 1.1 s, so the
// first adds nothing and the next two add one unit each.
TEST_F(TowerOperations, ABonusItemDropsItsUnitsOverTimeNearARoute) {
    const size_t before = board().units().size();
    ASSERT_TRUE(board().createBonusItem({600, 420}, "bomb"));
    EXPECT_EQ(xmlLoader::macros::get("bomb_radiusforcreate"), "30");
    ASSERT_EQ(board().units().size(), before + 1) << "the first at once";
    const UnitPointer first = board().units().back();
    EXPECT_FLOAT_EQ(first->getEffect().damage, 7.0f);
    EXPECT_FLOAT_EQ(first->getEffect().iceRate, 14.0f);
    EXPECT_FLOAT_EQ(first->getEffect().iceTime, 0.5f);
    EXPECT_FLOAT_EQ(first->getEffect().velocityRate, 0.4f);
    EXPECT_FLOAT_EQ(first->getRadius(), 50.0f);
    host().update(0.3f);
    EXPECT_EQ(board().units().size(), before + 1);
    host().update(0.3f);
    EXPECT_EQ(board().units().size(), before + 2) << "the second after 0.5 s";
    host().update(0.5f);
    EXPECT_EQ(board().units().size(), before + 3) << "the third after 1.0 s";
}

TEST_F(TowerOperations, ARefusedBonusItemReportsFailure) {
    const size_t before = board().units().size();
    EXPECT_FALSE(board().createBonusItem({600, 600}, "bomb")) << "farther than 70 from the route";
    bw::LogCapture log;
    EXPECT_FALSE(board().createBonusItem({600, 420}, "dud")) << "its table lacks the count";
    EXPECT_FALSE(board().createBonusItem({600, 420}, "nosuch")) << "no description";
    EXPECT_TRUE(log.contains("[nosuch]"));
    // A bomb would have dropped further units within this second, so the wait also shows that a
    // refused call left nothing scheduled.
    host().update(1.0f);
    EXPECT_EQ(board().units().size(), before);
}

// Levels count from 0, so a table of two ends at 1 and the stored 7 is read as 1. Damage 9 instead
// of 7 shows which row was used. The four units include the one dropped at once, as the count was
// taken before the call.
TEST_F(TowerOperations, ThePlayersItemLevelIsClampedToTheTable) {
    user().write("BonusItemLevelbomb", 7);
    const size_t before = board().units().size();
    ASSERT_TRUE(board().createBonusItem({600, 420}, "bomb"));
    EXPECT_FLOAT_EQ(board().units().back()->getEffect().damage, 9.0f) << "level 1 of 2";
    host().update(2.0f);
    EXPECT_EQ(board().units().size(), before + 4) << "four items at level 1";
}

}  // namespace
