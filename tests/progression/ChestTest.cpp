// Chests: the weighted pick of "ini/chest.xml", and a chest dropped in a battle and opened
// with a tap, paying its award (gear only when it fits).
#include <gtest/gtest.h>

#include <vector>

#include "../battlescreen/BattleScreenSupport.h"
#include "battle/ScoreCounter.h"
#include "core/NodePath.h"
#include "progression/ChestAward.h"
#include "progression/ChestIcon.h"
#include "progression/InventoryGear.h"
#include "scenes/DialogConfirm.h"
#include "scenes/SmartScene.h"

namespace {

// Wraps bare weights as awards that differ in nothing but their probability, so the index picked
// depends on weight and position alone.
std::vector<ChestAward> weights(const std::vector<float>& values) {
    std::vector<ChestAward> awards;
    for (float value : values) {
        ChestAward award;
        award.type = "award";
        award.probability = value;
        awards.push_back(award);
    }
    return awards;
}

TEST(ChestPick, FollowsTheWeightsAndGivesNothingWithoutAPositiveOne) {
    struct Case {
        std::vector<float> weights;
        double draw;
        int index;
    };
    // A draw is a share of the total weight. With {3, 1} the total is 4: 0.74 gives 2.96, still
    // inside the first 3, while 0.76 gives 3.04 and falls to index 1. Zero and negative weights
    // take no share, so {-4, 0, 2} has a total of 2 and index 2 wins. Without a positive weight
    // the result is -1.
    const Case cases[] = {
        {{3, 1}, 0.0, 0},  {{3, 1}, 0.74, 0}, {{3, 1}, 0.76, 1},
        {{0, 5}, 0.0, 1},  {{5, 0}, 0.99, 0}, {{-4, 0, 2}, 0.3, 2},
        {{1, 1}, 1.0, 1},  // a draw at the very top stays in range
        {{0, 0}, 0.5, -1}, {{}, 0.5, -1},
    };
    for (const Case& c : cases) {
        bw::LogCapture log;
        int draws = 0;
        // The lambda counts its calls. The check below allows zero draws as well, so a pick among
        // no positive weights may return without drawing.
        const int picked = pickChestAward(weights(c.weights), [&] { ++draws; return c.draw; });
        EXPECT_EQ(picked, c.index) << "draw " << c.draw << " over " << c.weights.size() << " weights";
        EXPECT_LE(draws, 1) << "one draw, never a loop";
        EXPECT_EQ(log.count("the chest is empty"), c.index < 0 ? 1u : 0u);
    }
}

class ChestInBattle : public BattleScreenTest {
protected:
    // A battle on level 1 whose first kill drops a chest holding only `award`.
    // Held by the test, so that a chest that has left the field can still be asked.
    IntrusivePtr<ChestIcon> dropOne(const std::string& award) {
        // Written before start(), so that the battle finds this award list and not the package's
        // own.
        write("ini/chest.xml", "<chest><awards>" + award + "</awards></chest>");
        start(1);
        layer().setCountUnitsOnLevel(0);
        layer().onStartGame();
        creep = board().buildCreep("creep_light");
        EXPECT_TRUE(creep);
        // ASSERT_TRUE cannot be used in a function that returns a value, so the failure is
        // recorded above and the null is handed on for the caller to assert.
        if (!creep) return nullptr;
        creep->setPosition({600, 300});
        // The death is reported directly instead of fought out, at a fixed place on the field; the
        // chest then turns up among the field's objects.
        layer().onDeathUnit(creep.get());
        for (const auto& child : layer().getObjectsNode()->getChildren())
            if (auto* chest = dynamic_cast<ChestIcon*>(child)) return IntrusivePtr<ChestIcon>(chest);
        return nullptr;
    }
    void open(const IntrusivePtr<ChestIcon>& chest) {
        frames(60);  // the jump lands
        tap(getNodeByPath(chest.get(), "box"));
        frames(2);
    }
    // A member, so the killed creep stays alive after dropOne() has returned.
    IntrusivePtr<Unit> creep;
};

TEST_F(ChestInBattle, ADroppedChestPaysItsGoldWhenTapped) {
    IntrusivePtr<ChestIcon> chest = dropOne(R"(<award type="award" probability="1" crystal="40"/>)");
    ASSERT_TRUE(chest);
    ASSERT_TRUE(chest->getAward());
    // Read after the battle has started, so the starting gold cancels out: a crystal amount of 40
    // must add 80 to whatever is there.
    const int before = ScoreCounter::shared().getMoney(ScoreCounter::kGold);
    open(chest);
    EXPECT_EQ(ScoreCounter::shared().getMoney(ScoreCounter::kGold), before + 80) << "quest amounts: doubled";
    EXPECT_FALSE(chest->getAward()) << "taken once";
    frames(180);
    // The test's own pointer keeps the icon alive, so it can be asked for its parent after leaving
    // the field.
    EXPECT_FALSE(chest->getParent()) << "the opened chest leaves the field";
}

TEST_F(ChestInBattle, AGearAwardGivesItsCountOnlyWhenItFits) {
    IntrusivePtr<ChestIcon> chest = dropOne(R"(<award type="awardgear" probability="2" name="rate" level="2" count="3"/>)");
    ASSERT_TRUE(chest);
    auto& inventory = InventoryGear::shared();
    // The inventory is shared, so it is emptied first; the three gears counted below then come
    // from the chest.
    inventory.clear();
    open(chest);
    std::list<GearItemPtr> items;
    inventory.fetch(items);
    EXPECT_EQ(items.size(), 3u) << "the number the award names";
    // Name and level are joined to check both at once: "rate" and 2 give "rate2".
    for (const GearItemPtr& item : items) EXPECT_EQ(item->getName() + std::to_string(item->getLevel()), "rate2");
    inventory.clear();
}

TEST_F(ChestInBattle, AGearThatDoesNotFitIsNotGivenAndTheEnlargeQuestionShows) {
    IntrusivePtr<ChestIcon> chest = dropOne(R"(<award type="awardgear" probability="1" name="crit" level="1"/>)");
    ASSERT_TRUE(chest);
    auto& inventory = InventoryGear::shared();
    inventory.clear();
    const char* kinds[] = {"power", "rate", "radius", "critvalue"};  // 20 stacks, never "crit"
    // The kind changes on every step and the level on every fourth: i = 0 to 3 add the four kinds
    // at level 1, i = 16 to 19 at level 5. No pair repeats, so each gear opens a stack of its own,
    // and a "crit" gear has none to join.
    for (int i = 0; inventory.isFreeSpace() && i < 20; ++i) inventory.add(kinds[i % 4], 1 + i / 4);
    ASSERT_FALSE(inventory.isFreeSpace());
    const int stored = inventory.reservedSpace();
    open(chest);
    EXPECT_FALSE(inventory.isExistEqual("crit", 1));
    EXPECT_EQ(inventory.reservedSpace(), stored);
    auto* dialog = dynamic_cast<DialogConfirm*>(scene->getTopLayer());
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->getDontAskKey(), "dialog_expandinventory");
    EXPECT_FALSE(chest->getAward()) << "the gear is lost, not kept for a second tap";
    inventory.clear();
}

// A weight of zero can never be picked, so the chest still drops but holds no award. The log line
// is there before the tap, so the pick happens at the drop and not at the opening.
TEST_F(ChestInBattle, AnEmptyChestFileDropsAChestWithNothingInIt) {
    IntrusivePtr<ChestIcon> chest = dropOne(R"(<award type="award" probability="0" crystal="40"/>)");
    ASSERT_TRUE(chest);
    EXPECT_FALSE(chest->getAward());
    EXPECT_EQ(log.count("the chest is empty"), 1u);
    const int before = ScoreCounter::shared().getMoney(ScoreCounter::kGold);
    open(chest);
    EXPECT_EQ(ScoreCounter::shared().getMoney(ScoreCounter::kGold), before);
}

}  // namespace
