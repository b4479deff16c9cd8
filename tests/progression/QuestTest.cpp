// Quests from their files: what each task kind counts, when the manager offers a quest,
// what an award pays, and that a claim pays once and survives a failed save.
#include <gtest/gtest.h>

#include <list>
#include <ostream>

#include "engine/Log.h"
#include "progression/GearItem.h"
#include "progression/InventoryGear.h"
#include "progression/QuestIcon.h"
#include "progression/ScreenHooks.h"
#include "progression/TowerEquipment.h"
#include "QuestTestSupport.h"

namespace {

// Runs quests from small XML files through the shared manager, the store and the wallet. Each test
// writes the quest tree and the quest files first and then calls restart(), which drops the cached
// files and the state in memory so that the manager starts from the new ones. Progress is then set
// by writing store counters or by filling the gear models, and it is read through the active
// quest. Changes that decide which quests are offered mostly take effect after dispatch(), and
// only what was saved outlives another restart().
struct TaskCase {
    const char* name;
    const char* task;
    // Store values written after the quest was activated (activation resets gear counters).
    std::vector<std::pair<std::string, int>> values;
    std::vector<int> normalStars;  // per level, with the passed count = their number
    bool complete;
    unsigned done, needed;
};

// GoogleTest finds this by its name and argument types, and prints the case's name on a failure
// instead of the raw bytes of the struct.
void PrintTo(const TaskCase& c, std::ostream* os) { *os << c.name; }

// Joins the fixture to the parameter interface, so that GetParam() works beside the quest helpers.
class QuestTasks : public QuestFixture, public ::testing::WithParamInterface<TaskCase> {};

TEST_P(QuestTasks, CountWhatTheirKindWatches) {
    const TaskCase& c = GetParam();
    tree({{"q"}});
    quest("q", c.task);
    restart();
    ASSERT_TRUE(active("q"));
    for (const auto& [key, value] : c.values) store().write(key, value);
    // Star scores are stored by level index from 0, here for mode 0, so {3, 2, 3} fills levels 0
    // to 2 and the next line sets the passed count to 3.
    for (size_t i = 0; i < c.normalStars.size(); ++i) store().level_setScoresByIndex(static_cast<int>(i), 0, c.normalStars[i]);
    store().level_setCountPassed(static_cast<int>(c.normalStars.size()));
    QuestPtr q = activeQuest("q");
    EXPECT_EQ(q->isComplite(), c.complete);
    EXPECT_EQ(q->getProgressComplite(), c.done);
    EXPECT_EQ(q->getProgressNeccessary(), c.needed);
}

// Progress is summed over a quest's tasks. TwoTasks has 1 of 4 and 2 of 2, which gives 3 of 6; the
// quest stays incomplete although its second task is done. Each case's name becomes part of the
// test's name, so it must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Kinds, QuestTasks,
    ::testing::Values(
        TaskCase{"LumberjackShort", R"(<task type="lumberjack" count="3"/>)", {{"questlumberjackcounter", 2}}, {}, false, 2, 3},
        TaskCase{"LumberjackDone", R"(<task type="lumberjack" count="3"/>)", {{"questlumberjackcounter", 3}}, {}, true, 3, 3},
        TaskCase{"TowerUpgrade", R"(<task type="towerupgrade" tower="arrow" level="3"/>)", {{"towermaxupgradearrow", 3}, {"towermaxupgradecannon", 9}}, {}, true, 3, 3},
        TaskCase{"TowerUpgradeOtherTower", R"(<task type="towerupgrade" tower="arrow" level="3"/>)", {{"towermaxupgradecannon", 9}}, {}, false, 0, 3},
        // Levels 2..9 of the kind count; level 1, the level-free counter and other kinds do not.
        TaskCase{"GearFindFromLevel2", R"(<task type="gear" event="find" name="power" level="2" count="3"/>)",
                 {{"QuestTaskGearFindpower2", 1}, {"QuestTaskGearFindpower9", 1}, {"QuestTaskGearFindpower1", 5},
                  {"QuestTaskGearFindpower", 5}, {"QuestTaskGearFindrate3", 5}}, {}, false, 2, 3},
        TaskCase{"GearFindLevelFree", R"(<task type="gear" event="find" name="power" level="0" count="3"/>)",
                 {{"QuestTaskGearFindpower", 3}, {"QuestTaskGearFindpower2", 4}}, {}, true, 3, 3},
        TaskCase{"GearUpgradeAnyKind", R"(<task type="gear" event="upgrade" name="any" level="3" count="2"/>)",
                 {{"QuestTaskGearUpgradeany3", 1}, {"QuestTaskGearUpgradeany4", 1}}, {}, true, 2, 2},
        // Only passed levels with three normal stars count (the default).
        TaskCase{"ThreeStarLevels", R"(<task type="complitelevels" count="2"/>)", {}, {3, 2, 3}, true, 2, 2},
        TaskCase{"ThreeStarLevelsShort", R"(<task type="complitelevels" count="3"/>)", {}, {3, 2, 3}, false, 2, 3},
        TaskCase{"AnyStarLevels", R"(<task type="complitelevels" count="3" stars="1"/>)", {}, {3, 1, 2}, true, 3, 3},
        // Every task is asked and adds its progress, also after an incomplete one.
        TaskCase{"TwoTasks", R"(<task type="lumberjack" count="4"/><task type="towerupgrade" tower="ice" level="2"/>)",
                 {{"questlumberjackcounter", 1}, {"towermaxupgradeice", 2}}, {}, false, 3, 6}),
    [](const auto& info) { return std::string(info.param.name); });

using Quests = QuestFixture;

TEST_F(Quests, FirstActivationResetsTheGearCountersOnceOnly) {
    store().write("QuestTaskGearFindpower", 7);
    tree({{"q"}});
    quest("q", R"(<task type="gear" event="find" name="power" count="2"/>)");
    restart();
    // The default of -1 tells a counter that was written as 0 from one that is absent.
    EXPECT_EQ(store().get<int>("QuestTaskGearFindpower", -1), 0);
    store().write("QuestTaskGearFindpower", 2);
    quests().dispatch();
    EXPECT_EQ(store().get<int>("QuestTaskGearFindpower", -1), 2) << "a later rebuild resets nothing";
    // The restart reads the store from disk, so both the counter and the mark of the first
    // activation must be saved before it.
    ASSERT_TRUE(store().save());
    restart();
    EXPECT_EQ(store().get<int>("QuestTaskGearFindpower", -1), 2) << "nor does the next start";
    EXPECT_TRUE(activeQuest("q")->isComplite());
}

TEST_F(Quests, EquipmentCountsMatchingGearOnEachTower) {
    tree({{"q"}});
    quest("q", R"(<task type="equipment" towers="arrow,cannon" gears="power:2,rate"/>)");
    restart();
    // The equipment is shared between tests and the quest fixture does not clear it, hence the
    // clearing here and at the end.
    TowerEquipment::shared().clear();
    TowerEquipment::shared().add("arrow", GearItem::create("power", 3, 1));
    TowerEquipment::shared().add("arrow", GearItem::create("rate", 1, 2));
    TowerEquipment::shared().add("cannon", GearItem::create("power", 1, 3));  // below level 2
    QuestPtr q = activeQuest("q");
    EXPECT_FALSE(q->isComplite());
    // Two towers times two gears makes 4 needed. The arrow tower has both, since "rate" without a
    // level accepts level 1, while the cannon's power of level 1 misses the required 2.
    EXPECT_EQ(q->getProgressComplite(), 2u);
    EXPECT_EQ(q->getProgressNeccessary(), 4u);
    TowerEquipment::shared().add("cannon", GearItem::create("power", 2, 4));
    TowerEquipment::shared().add("cannon", GearItem::create("rate", 5, 5));
    // The same quest object sees the added gear without a dispatch, because progress is worked out
    // when asked.
    EXPECT_TRUE(q->isComplite());
    TowerEquipment::shared().clear();
}

TEST_F(Quests, AreOfferedFromTheirLevelOn) {
    store().level_setCountPassed(2);
    store().write("questlumberjackcounter", 5);
    ASSERT_TRUE(store().save());
    tree({{"late", "", "3"}});
    quest("late", R"(<task type="lumberjack" count="1"/>)");
    restart();
    // Two levels are passed and the tree asks for three, so the quest is held back and its counter
    // keeps the saved 5.
    EXPECT_FALSE(active("late"));
    EXPECT_EQ(store().get<int>("questlumberjackcounter", 0), 5);
    store().level_setCountPassed(3);
    // Passing the level does not by itself offer the quest in this test; the dispatch rebuilds the
    // active set.
    quests().dispatch();
    EXPECT_TRUE(active("late"));
    EXPECT_TRUE(store().get<bool>("questwacactivatedlate", false));
}

TEST_F(Quests, WaitForTheirPrerequisitesToBePaid) {
    tree({{"first"}, {"second", "first,nosuchquest"}});
    // A quest without tasks is complete from the start, so only the claim separates the two states
    // checked below.
    quest("first", R"(<award type="award" crystal="5"/>)");
    quest("second", "");
    restart();
    ASSERT_TRUE(active("first"));
    EXPECT_TRUE(activeQuest("first")->isComplite());
    EXPECT_FALSE(active("second")) << "complete is not enough: paid is";
    ASSERT_TRUE(activeQuest("first")->award());
    quests().dispatch();
    EXPECT_FALSE(active("first"));
    EXPECT_TRUE(active("second")) << "an unknown name in the list holds nothing back";
}

TEST_F(Quests, CompleteOnesComeFirstThenByName) {
    store().write("questlumberjackcounter", 1);
    tree({{"a"}, {"b"}, {"c"}});
    quest("a", R"(<task type="lumberjack" count="5"/>)");
    quest("b", R"(<task type="lumberjack" count="1"/>)");
    quest("c", R"(<task type="lumberjack" count="9"/>)");
    restart();
    store().write("questlumberjackcounter", 1);
    std::list<QuestPtr> order;
    quests().getActiveQuests(order);
    std::vector<std::string> names;
    for (const auto& q : order) names.push_back(q->getName());
    // With the counter at 1, b has 1 of 1 and leads. The unfinished a and c follow by name.
    EXPECT_EQ(names, (std::vector<std::string>{"b", "a", "c"}));
}

TEST_F(Quests, AwardsPayTwiceTheirAmountsIntoTheirCounters) {
    tree({{"q"}});
    quest("q", R"(<award type="award" crystal="50"/><award type="award" gold="10"/><award type="award" silver="3"/>)");
    restart();
    QuestPtr q = activeQuest("q");
    ASSERT_EQ(q->getAwardsCount(), 3u);
    EXPECT_EQ(q->getAwardValue(0), 100);
    EXPECT_EQ(q->getAwardValue(1), 20);
    EXPECT_EQ(q->getAwardValue(3), 0) << "beyond the list";
    ASSERT_TRUE(q->award());
    // The attribute names differ from the counters they pay into: crystal goes to kGold, gold to
    // kBonusGold and silver to kBattleGold. Each amount is doubled, so silver 3 becomes 6.
    EXPECT_EQ(wallet(ScoreCounter::kGold), 100);
    EXPECT_EQ(wallet(ScoreCounter::kBonusGold), 20);
    EXPECT_EQ(wallet(ScoreCounter::kBattleGold), 6);
}

TEST_F(Quests, ACompletedQuestPaysOnce) {
    // Two tree entries of one name, a claim repeated and a claim after a new start.
    tree({{"q"}, {"q"}});
    quest("q", R"(<award type="award" crystal="10"/>)");
    restart();
    QuestPtr q = activeQuest("q");
    ASSERT_TRUE(q->award());
    // A repeated claim still reports success but adds nothing: the wallet stays at 2 * 10 = 20.
    ASSERT_TRUE(q->award());
    EXPECT_EQ(wallet(ScoreCounter::kGold), 20);
    // A second object for the same quest (as a stale icon would hold) finds it paid.
    auto copy = bw::make_intrusive<Quest>();
    copy->init("ini/quests/q.xml", "q");
    EXPECT_TRUE(copy->award());
    EXPECT_EQ(wallet(ScoreCounter::kGold), 20);
    // The test never calls save() itself, so the paid state found after this restart was saved by
    // the claim.
    restart();
    EXPECT_FALSE(active("q"));
    EXPECT_TRUE(quests().getPendingQuests().empty());
    EXPECT_EQ(wallet(ScoreCounter::kGold), 20);
}

TEST_F(Quests, AClaimWhoseSaveFailsIsOfferedAgainAfterTheNextStart) {
    tree({{"q"}});
    quest("q", R"(<award type="award" crystal="10"/>)");
    restart();
    // Puts a good save file on disk from before the claim; the restart below falls back to it.
    ASSERT_TRUE(store().save());
    bw::LogCapture log;
    // Returning false makes the replacement of the save file fail, so the claim changes memory but
    // not the disk.
    bw::FileUtils::instance().setReplaceHook([](const std::string&) { return false; });
    ASSERT_TRUE(activeQuest("q")->award());
    EXPECT_EQ(wallet(ScoreCounter::kGold), 20) << "paid for this run";
    EXPECT_TRUE(activeQuest("q")->award());
    EXPECT_EQ(wallet(ScoreCounter::kGold), 20) << "and only once";
    EXPECT_TRUE(log.contains("quest [q]"));
    // Must be lifted before the second claim, which has to reach the disk.
    bw::FileUtils::instance().setReplaceHook(nullptr);
    restart();
    EXPECT_EQ(wallet(ScoreCounter::kGold), 0);
    ASSERT_TRUE(active("q")) << "the claim did not reach the disk: it is not lost";
    ASSERT_TRUE(activeQuest("q")->award());
    restart();
    EXPECT_EQ(wallet(ScoreCounter::kGold), 20);
    EXPECT_FALSE(active("q"));
}

TEST_F(Quests, AGearAwardWithoutRoomStaysUnpaidAndOffersMoreRoom) {
    tree({{"q"}});
    quest("q", R"(<award type="awardgear" name="power" level="1" count="3"/>)");
    restart();
    int offers = 0;
    // The hook holds a reference to the local counter, so it is reset before the test ends.
    screenHooks().expandInventory = [&] { ++offers; };
    QuestPtr q = activeQuest("q");
    EXPECT_EQ(q->getAwardValue(0), 3) << "the count is what it shows";
    InventoryGear& inventory = InventoryGear::shared();
    inventory.clear();
    // Stacks of other kinds and levels fill every place.
    const char* kinds[] = {"rate", "radius", "crit", "critvalue"};
    // Four kinds go through one level after another: i = 0 to 3 adds level 1, i = 4 adds "rate" at
    // level 2. The bound of 20 ends the loop even if space never runs out. "power" is left out, so
    // no stack matches the award.
    for (int i = 0; inventory.isFreeSpace() && i < 20; ++i) inventory.add(kinds[i % 4], 1 + i / 4);
    ASSERT_FALSE(inventory.isFreeSpace());
    EXPECT_FALSE(q->award());
    EXPECT_EQ(offers, 1);
    EXPECT_TRUE(active("q"));
    inventory.clear();
    EXPECT_TRUE(q->award());
    std::list<GearItemPtr> items;
    inventory.fetch(items);
    // A gear count is paid as written, not doubled as the money awards are.
    ASSERT_EQ(items.size(), 3u) << "as many items as the award names";
    EXPECT_EQ(items.front()->getName(), "power");
    screenHooks().expandInventory = nullptr;
    inventory.clear();
}

TEST_F(Quests, BrokenPartsAreSkippedAndAMissingFileIsAnEmptyQuest) {
    bw::LogCapture log;
    tree({{"broken"}, {"nofile"}, {"no key"}});
    // Four faulty or valid parts: an unknown type, an award type used as a task, a task type used
    // as an award, and one valid task. Only the last survives, which gives one task and no awards.
    quest("broken", R"(<task type="nosuchtask"/><task type="award" crystal="1"/><award type="lumberjack"/><task type="lumberjack" count="1"/>)");
    restart();
    QuestPtr broken = activeQuest("broken");
    ASSERT_TRUE(broken);
    EXPECT_EQ(broken->getTasks().size(), 1u);
    EXPECT_EQ(broken->getAwardsCount(), 0u);
    EXPECT_TRUE(log.contains("[nosuchtask]"));
    ASSERT_TRUE(active("nofile"));
    EXPECT_TRUE(activeQuest("nofile")->isComplite());
    // A name that cannot be part of a store key could never keep its progress.
    EXPECT_FALSE(quests().getPendingQuests().count("no key"));
    EXPECT_TRUE(log.contains("[no key]"));
}

TEST_F(Quests, ReportCompletionOnceAndEveryClaim) {
    std::vector<std::string> events;
    screenHooks().statistic = [&](const std::string& event, const ParamCollection& p) {
        // A parameter that was not sent shows as "-", which lets the expected list prove that the
        // completion event carries no level while the claim carries 4.
        events.push_back(event + ":" + p.get("quest") + ":" + p.get("quest_complited_onlevel", "-"));
    };
    store().level_setCountPassed(4);
    ASSERT_TRUE(store().save());
    tree({{"q"}});
    quest("q", "");
    restart();
    activeQuest("q")->isComplite();
    // Asking again must not report again: the list below holds a single completion event.
    activeQuest("q")->isComplite();
    activeQuest("q")->award();
    screenHooks().statistic = nullptr;
    EXPECT_EQ(events, (std::vector<std::string>{"quest_complite:q:-", "quest_award:q:4"}));
}

TEST_F(Quests, AreResetWithTheUserData) {
    tree({{"q"}});
    quest("q", R"(<award type="award" crystal="1"/>)");
    restart();
    ASSERT_TRUE(activeQuest("q")->award());
    // Rebuilds the active set, which drops the paid quest.
    quests().dispatch();
    ASSERT_FALSE(active("q"));
    store().clear();
    // No dispatch comes between: clearing the store must be enough for the quest to be offered
    // again.
    EXPECT_TRUE(active("q")) << "offered again from the cleared store";
    EXPECT_FALSE(activeQuest("q")->isAwardRecieved());
}

}  // namespace
