// Analytics: the events' lines, the standard trio, once-only events, accumulated events,
// the shipped log's switch, and the events a simulated battle sends.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "StartupSupport.h"
#include "app/AnalyticsLog.h"
#include "app/Statistic.h"
#include "battle/sim/BattleSim.h"
#include "storage/TempDir.h"
#include "storage/UserData.h"

namespace {

// Gives one parsed object per line. A malformed or blank line makes parse() throw, which fails the
// test. A file that does not exist gives an empty list, so a check on the count is needed to
// notice it.
std::vector<nlohmann::json> readLines(const std::string& path) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

std::vector<std::string> names(const std::vector<ParamCollection>& events) {
    std::vector<std::string> out;
    for (const auto& e : events) out.push_back(e.get("event"));
    return out;
}

// Records events without launching the application. RecordingSink holds references to events and
// notices, so it must leave the plugin before they are destroyed. TearDown() sees to that by
// putting back the sink SetUp() found, even when a test has installed another one meanwhile.
class Analytics : public ::testing::Test {
protected:
    void SetUp() override {
        previous = ServicePlugin::shared().setSink(std::make_unique<RecordingSink>(events, notices));
    }
    void TearDown() override { ServicePlugin::shared().setSink(std::move(previous)); }

    bw::testing::ShippedPackage package;
    std::vector<ParamCollection> events;
    std::vector<bool> notices;
    std::unique_ptr<ServiceSink> previous;
};

TEST(AnalyticsLine, IsOneFlatObjectOfStringsWithTheNameFirst) {
    ParamCollection event;
    event["event"] = "level_started";
    // "a_quote" and "bytes" both sort before "event", so the check that the line begins with the
    // event name cannot pass through alphabetical order.
    event["a_quote"] = "say \"hi\", twice";
    // These two bytes are not valid UTF-8 and the parser refuses such text, so the line must carry
    // them in another form to parse at all.
    event["bytes"] = std::string("\xff\xfe", 2);
    const std::string line = analyticsJsonLine(event);
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_EQ(line.rfind("{\"event\":\"level_started\"", 0), 0u) << line;
    const nlohmann::json parsed = nlohmann::json::parse(line);
    ASSERT_TRUE(parsed.is_object());
    EXPECT_EQ(parsed.size(), 3u);
    for (const auto& [key, value] : parsed.items()) EXPECT_TRUE(value.is_string()) << key;
    EXPECT_EQ(parsed["a_quote"], "say \"hi\", twice");
}

// The stars are summed over levels and modes: 3 + 1 + 2 = 6. The replays likewise: 1 + 1 = 2.
// player_level is the count of passed levels set here, not the level index given to the event,
// which is 1.
TEST_F(Analytics, EveryEventCarriesTheStandardTrio) {
    UserData& user = UserData::shared();
    user.level_setCountPassed(2);
    user.level_setScoresByIndex(0, 0, 3);
    user.level_setScoresByIndex(0, 1, 1);
    user.level_setScoresByIndex(1, 0, 2);
    user.level_incReplayCount(1, 0);
    user.level_incReplayCount(1, 1);
    statistic::level_towerBuild("arrow", 1, GameMode::normal);
    ASSERT_EQ(events.size(), 1u);
    const ParamCollection& e = events[0];
    EXPECT_EQ(e.get("event"), "level_tower_build");
    EXPECT_EQ(e.get("player_level"), "2");
    EXPECT_EQ(e.get("total_stars"), "6");
    EXPECT_EQ(e.get("total_level_replays"), "2");
}

// The once-only event is remembered by level, not by mode. Level 3 sends two events, its hard run
// sends one and level 4 sends two again, five in all; events[2] is therefore the hard run.
TEST_F(Analytics, OnceOnlyEventsAreSentOncePerLevel) {
    statistic::level_started(3, GameMode::normal);
    statistic::level_started(3, GameMode::hard);
    statistic::level_started(4, GameMode::normal);
    EXPECT_EQ(names(events), (std::vector<std::string>{"level_started", "level_started_once_for_level", "level_started",
                                                       "level_started", "level_started_once_for_level"}));
    EXPECT_EQ(events[2].get("level_gamemode"), "hard");
    EXPECT_TRUE(UserData::shared().get<bool>("stat_already_sendedlevel_started_once_for_level_3", false));
}

TEST_F(Analytics, ResultsSendTheirFirstTimeEventsOnlyOnce) {
    // A result is reported by two calls, with the last argument false and then true; the lists
    // below are what the pair sends together. Zero stars count as a failure.
    auto finish = [](int stars, GameMode mode) {
        statistic::level_finished(stars, 1, mode, false);
        statistic::level_finished(stars, 1, mode, true);
    };
    finish(0, GameMode::normal);
    EXPECT_EQ(names(events), (std::vector<std::string>{"level_failed", "level_firstrun_failed"}));
    events.clear();
    // The level's first run was spent on the failure above, so no first-run event follows this
    // win.
    finish(2, GameMode::normal);
    EXPECT_EQ(names(events),
              (std::vector<std::string>{"level_finished", "level_finished_first", "level_finished_once_for_level"}));
    EXPECT_EQ(events[0].get("level_stars"), "2");
    events.clear();
    // level_finished_first is remembered for each mode, level_finished_once_for_level for the
    // level as a whole, so the first hard win sends the former again but not the latter.
    finish(3, GameMode::hard);
    EXPECT_EQ(names(events), (std::vector<std::string>{"level_finished", "level_finished_first"}));
    events.clear();
    finish(3, GameMode::hard);
    EXPECT_EQ(names(events), std::vector<std::string>{"level_finished"});
}

TEST_F(Analytics, TowerEventsNameTheTowerAndItsLevelExceptOnBuild) {
    statistic::level_towerBuild("arrow", 2, GameMode::hard);
    statistic::level_towerUpgrade("arrow", 2, 2, GameMode::hard);
    statistic::level_towerSell("ice", 3, 2, GameMode::normal);
    ASSERT_EQ(names(events),
              (std::vector<std::string>{"level_tower_build", "level_tower_upgrade", "level_tower_sell"}));
    EXPECT_FALSE(events[0].isExist("unit_level"));
    EXPECT_EQ(events[1].get("unit_level"), "2");
    EXPECT_EQ(events[2].get("unit_name"), "ice");
    EXPECT_EQ(events[2].get("level_gamemode"), "normal");
    EXPECT_EQ(events[0].get("level_index"), "2");
}

TEST_F(Analytics, AccumulatedParametersGoOutTogetherOnPush) {
    mlStatistic& statistics = mlStatistic::shared();
    statistics.accumulate("shop_visit", ParamCollection("item:bomb"), false);
    statistics.accumulate("shop_visit", ParamCollection("count:2"), false);
    EXPECT_TRUE(events.empty());
    // Stored parameters merge by name: the later item replaces bomb with mine, while count stays
    // from the second call. The push adds the standard trio and empties the store.
    statistics.accumulate("shop_visit", ParamCollection("item:mine"), true);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].get("item"), "mine");
    EXPECT_EQ(events[0].get("count"), "2");
    EXPECT_TRUE(events[0].isExist("total_stars"));
    EXPECT_TRUE(statistics.getAccumulated().empty());
}

TEST_F(Analytics, WithNobodyListeningNothingCountsAsSent) {
    ServicePlugin::shared().setSink(nullptr);
    statistic::level_started(5, GameMode::normal);
    // The flag must stay unset: were it stored with no listener, the event would be held back once
    // a sink is there.
    EXPECT_FALSE(UserData::shared().get<bool>("stat_already_sendedlevel_started_once_for_level_5", false));
}

TEST_F(Analytics, TheSavedLogIsOffUntilItsSettingIsOn) {
    ServicePlugin::shared().setSink(AnalyticsLog::inSaveFolder());
    const std::string file = package.saveFolder().file(AnalyticsLog::kFileName);
    statistic::level_towerBuild("arrow", 1, GameMode::normal);
    EXPECT_FALSE(std::ifstream(file).good());
    // The sink already installed starts writing after this, so the setting takes effect without
    // making a new one. The event sent before is not kept for later, hence two lines and not
    // three.
    UserData::shared().write("analytics_log", true);
    statistic::level_towerBuild("arrow", 1, GameMode::normal);
    statistic::level_towerSell("ice", 2, 1, GameMode::normal);
    const auto lines = readLines(file);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1]["event"], "level_tower_sell");
    EXPECT_EQ(lines[1]["unit_name"], "ice");
}

TEST(AnalyticsFile, AnUnwritableFileIsSaidOnce) {
    bw::LogCapture log;
    AnalyticsLog sink("/nonexistent-folder/analytics.jsonl");
    sink.analytics(ParamCollection("event:a"));
    sink.analytics(ParamCollection("event:b"));
    EXPECT_FALSE(sink.ok());
    EXPECT_EQ(log.count("[/nonexistent-folder/analytics.jsonl]"), 1u);
}

// The simulator writes what the game would send: content authors count results per level.
TEST(SimulatorAnalytics, ABattleSendsItsLevelAndTowerEventsAndTheFirstTimesOnce) {
    TempDir folder;
    const std::string file = folder.file("events.jsonl");
    // Both runs share the save folder and the events file. The shared save is what tells the
    // second run that the first-time events were sent. The file is added to, not replaced, so the
    // first run's lines are counted again after the second.
    auto run = [&] {
        std::vector<std::string> args{"--package", BW_ASSETS_DIR, "--level", "0", "--autopilot",
                                      "--save-dir", folder.file("save"), "--analytics", file};
        std::string out, err;
        EXPECT_EQ(runSimCommand(args, out, err), 0) << err;
    };
    run();
    std::multiset<std::string> first;
    for (const auto& line : readLines(file)) {
        for (const auto& [key, value] : line.items()) EXPECT_TRUE(value.is_string()) << key;
        EXPECT_TRUE(line.contains("total_stars"));
        // The default lets events without a level index pass; those that have one must name level
        // 0.
        EXPECT_EQ(line.value("level_index", "0"), "0");
        first.insert(line["event"].get<std::string>());
    }
    EXPECT_EQ(first.count("level_started"), 1u);
    // The autopilot may win or lose, so the two outcomes are added: exactly one must have been
    // sent.
    EXPECT_EQ(first.count("level_finished") + first.count("level_failed"), 1u);
    EXPECT_EQ(first.count("level_firstrun_finished") + first.count("level_firstrun_failed"), 1u);
    EXPECT_EQ(first.count("level_started_once_for_level"), 1u);
    EXPECT_GE(first.count("level_tower_build"), 1u);

    run();
    std::multiset<std::string> both;
    for (const auto& line : readLines(file)) both.insert(line["event"].get<std::string>());
    EXPECT_EQ(both.count("level_started"), 2u);
    EXPECT_EQ(both.count("level_started_once_for_level"), 1u) << "remembered in the save";
    EXPECT_EQ(both.count("level_firstrun_finished") + both.count("level_firstrun_failed"), 1u);
}

TEST(SimulatorAnalytics, AnAnalyticsFileThatCannotBeWrittenFailsTheCommand) {
    std::vector<std::string> args{"--package", BW_ASSETS_DIR, "--level", "0", "--autopilot", "--max-time", "30",
                                  "--analytics", "/nonexistent-folder/events.jsonl"};
    std::string out, err;
    EXPECT_EQ(runSimCommand(args, out, err), 2);
    EXPECT_NE(err.find("[/nonexistent-folder/events.jsonl]"), std::string::npos) << err;
}

}  // namespace
