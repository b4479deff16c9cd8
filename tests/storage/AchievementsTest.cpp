/*
 * Checks how achievement counters are loaded from an XML catalogue, advanced by named events and
 * kept in the user data. Each test writes the same small catalogue into its own folder and points
 * the file search there before anything is loaded. Events then go through process(), and the names
 * of reached goals are gathered by a listener. Restarting the store and building a new catalogue
 * stands for a new start of the game, so progress has to be saved before that step.
 */
#include <gtest/gtest.h>

#include "UserDataFixture.h"
#include "engine/Log.h"
#include "progression/Achievements.h"

namespace {

// The entries are picked for their edge cases: three goals on one event, one of them 0, absent
// attributes, a different element name, an empty name and a name used twice with different events.
const char* kCatalogue = R"(<achievements>
  <a name="killer" desc="ach_killer" event="kill_enemies" value="10" award="5" icon="killer.png" pos="100x50"/>
  <a name="slayer" event="kill_enemies" value="100"/>
  <b name="spender" event="spend_gold" value="1000"/>
  <a name="never" event="kill_enemies" value="0"/>
  <a name="" event="sell_tower" value="2"/>
  <a name="dup" event="build_tower" value="1"/>
  <a name="dup" event="upgrade_tower" value="3"/>
</achievements>)";

class AchievementsTest : public UserDataTest {
protected:
    void SetUp() override {
        UserDataTest::SetUp();
        dir.write("ini/achievements.xml", kCatalogue);
        bw::FileUtils::instance().setSearchPaths({dir.path()});
    }
    void TearDown() override {
        // The file utilities are shared by the whole process, so the search path is emptied here
        // or later tests would look in this test's folder.
        bw::FileUtils::instance().setSearchPaths({});
        UserDataTest::TearDown();
    }

    // A fresh catalogue, loaded as at process start.
    std::unique_ptr<Achievements> fresh() {
        auto a = std::make_unique<Achievements>();
        a->load();
        // The listener captures the fixture, so a catalogue made here must not outlive the test.
        // It is set after load(), so nothing reported during loading would reach the list.
        a->onComplete = [this](const std::string& name) { completed.push_back(name); };
        return a;
    }

    // Names in the order their goals were reached, from every catalogue fresh() made in the test.
    std::vector<std::string> completed;
};

}  // namespace

TEST_F(AchievementsTest, TheCatalogueReadsEveryElementWithItsDefaults) {
    // Capture starts before the catalogue is loaded, so the message about the empty name is
    // caught.
    bw::LogCapture log;
    auto a = fresh();
    Achievements::Info killer = a->info("killer");
    EXPECT_EQ(killer.description, "ach_killer");
    EXPECT_EQ(killer.event, "kill_enemies");
    EXPECT_EQ(killer.award, 5);
    EXPECT_EQ(killer.goal, 10);
    EXPECT_EQ(killer.counter, 0);
    EXPECT_EQ(killer.icon, "images/achievements/killer.png");
    EXPECT_FLOAT_EQ(killer.position.x, 100);
    EXPECT_FLOAT_EQ(killer.position.y, 50);
    EXPECT_EQ(a->info("spender").goal, 1000) << "element names do not matter";
    EXPECT_EQ(a->info("dup").event, "upgrade_tower") << "a later element replaces the earlier";
    EXPECT_EQ(a->info("dup").goal, 3);
    EXPECT_EQ(a->info("nosuch").goal, 0);
    EXPECT_TRUE(a->info("nosuch").event.empty());
    // The set starts with a name of its own to show that fetch() adds to it and does not replace
    // it.
    std::set<std::string> names = {"existing"};
    a->fetch(names);
    EXPECT_EQ(names, (std::set<std::string>{"", "dup", "existing", "killer", "never", "slayer", "spender"}));
    EXPECT_TRUE(log.contains("achievement name []"));
}

TEST_F(AchievementsTest, TwoGoalsOnOneEventEachFireOnce) {
    auto a = fresh();
    // The run goes 20 kills past the larger goal. The counters stop at 10 and 100, and neither
    // goal is reported a second time.
    for (int kill = 1; kill <= 120; ++kill) {
        a->process("kill_enemies", 1);
        if (kill == 10) {
            EXPECT_EQ(completed, (std::vector<std::string>{"killer"}));
        }
        if (kill == 99) {
            EXPECT_EQ(completed.size(), 1u);
        }
    }
    EXPECT_EQ(completed, (std::vector<std::string>{"killer", "slayer"}));
    EXPECT_EQ(a->info("killer").counter, 10);
    EXPECT_EQ(a->info("slayer").counter, 100);
    EXPECT_EQ(a->info("never").counter, 0) << "a goal of 0 never advances";
    // The counter is stored in the user data under the achievement's own name.
    EXPECT_EQ(ud().get<int>("slayer", 0), 100);
}

TEST_F(AchievementsTest, TheLastAmountMayOvershootAndThenNothingMoves) {
    // The stored value is the starting point: 990 + 50 = 1040 passes the goal of 1000 and is not
    // cut down to it. The later 500 is ignored because the goal has been reached.
    ud().write("spender", 990);
    auto a = fresh();
    a->process("spend_gold", 50);
    EXPECT_EQ(a->info("spender").counter, 1040);
    EXPECT_EQ(completed, (std::vector<std::string>{"spender"}));
    a->process("spend_gold", 500);
    EXPECT_EQ(a->info("spender").counter, 1040);
    EXPECT_EQ(completed.size(), 1u);
    EXPECT_EQ(ud().get_str("spender"), "1040");
}

TEST_F(AchievementsTest, UnknownEventsAndAnEmptyListenerAreHarmless) {
    auto a = fresh();
    a->onComplete = nullptr;
    a->process("no_such_event", 5);
    // This event belonged to the first "dup" element, which the second replaced, so it adds
    // nothing and the counter ends at 3, not 4.
    a->process("build_tower", 1);
    // The goal of 3 is reached here with no listener set, so completion itself has to cope with an
    // empty callback.
    a->process("upgrade_tower", 3);
    EXPECT_EQ(a->info("dup").counter, 3);
}

TEST_F(AchievementsTest, TheEmptyNameCountsButIsNeverWritten) {
    auto a = fresh();
    a->process("sell_tower", 1);
    a->process("sell_tower", 1);
    EXPECT_EQ(a->info("").counter, 2);
    EXPECT_EQ(completed, (std::vector<std::string>{""}));
    // The save comes after the nameless counter has moved, so a bad entry would be in the file
    // that restart() reads back.
    ASSERT_TRUE(ud().save());
    restart();
    EXPECT_EQ(__userdata::openedFrom(), SaveSource::Primary) << "the save file stays readable";
}

TEST_F(AchievementsTest, CountersSurviveARestartAndClearResetsThem) {
    {
        auto a = fresh();
        // One event feeds both goals, so each counter stands at 7 when saved.
        for (int i = 0; i < 7; ++i) a->process("kill_enemies", 1);
        ASSERT_TRUE(ud().save());
    }
    restart();
    auto a = fresh();
    EXPECT_EQ(a->info("killer").counter, 7);
    EXPECT_EQ(a->info("slayer").counter, 7);

    // The shared catalogue joins the user data's reset.
    Achievements& shared = Achievements::shared();
    // Clearing the catalogue alone reads the counters back from the user data, so 7 remains. They
    // drop to 0 once the user data itself is cleared.
    shared.clear();
    EXPECT_EQ(shared.info("killer").counter, 7);
    ud().clear();
    EXPECT_EQ(shared.info("killer").counter, 0);
    EXPECT_EQ(shared.info("slayer").counter, 0);
    EXPECT_EQ(shared.info("killer").goal, 10) << "the catalogue is loaded again";
}

TEST_F(AchievementsTest, AMissingCatalogueLeavesNothingToCount) {
    // The search path leads nowhere and the file is deleted too, so load() has no catalogue to
    // find.
    bw::FileUtils::instance().setSearchPaths({dir.file("nowhere")});
    std::filesystem::remove(dir.file("ini/achievements.xml"));
    auto a = std::make_unique<Achievements>();
    a->load();
    a->process("kill_enemies", 1);
    std::set<std::string> names;
    a->fetch(names);
    EXPECT_TRUE(names.empty());
}
