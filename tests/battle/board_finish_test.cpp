// The end of a level: when it is over, the stars, what is recorded and paid, once.
#include "BattleTestSupport.h"
#include "battle/Collection.h"
#include "progression/Achievements.h"

namespace {

class LevelEnd : public BattleTest {
protected:
    // One walker, emitted as soon as the first wave starts, that walks the whole route.
    void writeShortLevel(const std::string& params, const std::string& extra = "") {
        writeLevel(0, level(params, "<wave name=\"walker\" count=\"1\" healthrate=\"1\" score=\"4\"/>", extra));
    }
    static int achievement(const char* name) { return Achievements::shared().info(name).counter; }
};

struct StarsCase {
    int star1, star2, star3;
    int livesLeft;
    int stars;
    bool complete;
};

TEST_F(LevelEnd, StarsFromTheLivesLeftAndWhatIsRecorded) {
    const StarsCase cases[] = {
        {5, 10, 15, 12, 2, true},
        {5, 10, 15, 15, 3, true},
        {5, 10, 15, 4, 0, true},
        {0, 0, 0, 0, 3, false},  // thresholds left at 0: three stars even when lost
    };
    // Each case on a level of its own, so that one case's records do not meet another's.
    for (int index = 0; index < static_cast<int>(std::size(cases)); ++index) {
        const StarsCase& c = cases[index];
        SCOPED_TRACE(testing::Message() << c.star1 << "," << c.star2 << "," << c.star3 << " lives " << c.livesLeft);
        writeLevel(index, level("startscore=\"0\" healths=\"20\" star1=\"" + std::to_string(c.star1) + "\" star2=\"" +
                                    std::to_string(c.star2) + "\" star3=\"" + std::to_string(c.star3) + "\"",
                                "<wave name=\"walker\" count=\"1\" healthrate=\"1\"/>"));
        start(index);
        untilStarted();
        // The walker escapes with one of them; with none left the level is lost at once.
        counters().setMoney(ScoreCounter::kLives, c.livesLeft > 0 ? c.livesLeft + 1 : 0, false);
        run(15);
        ASSERT_TRUE(board().getIsGameFinished());
        EXPECT_EQ(host().finishParams().livesLeft, c.livesLeft);
        EXPECT_EQ(host().finishParams().stars, c.stars);
        EXPECT_EQ(user().level_isComplite(index), c.complete);
        EXPECT_EQ(user().get<int>("lastgameresult", 0), c.complete ? 2 : 1);
        EXPECT_EQ(user().level_getScoresByIndex(index, 0), c.complete ? c.stars : 0);
        EXPECT_EQ(Collection::shared().result(index), c.stars);
    }
}

TEST_F(LevelEnd, AWonLevelIsSavedWithItsAwardAndItsScore) {
    writeShortLevel("startscore=\"0\" healths=\"20\" star1=\"5\" star2=\"10\" star3=\"15\"");
    start(0);
    untilStarted();
    // A blast kill scores (health 10 + armor 0) / (1 + 1).
    UnitPointer blaster = put("towers/blaster1.xml", {150, 380});
    run(15);
    ASSERT_TRUE(board().getIsGameFinished());
    EXPECT_EQ(host().finishParams().stars, 3);
    EXPECT_EQ(board().creepsKilled(), 1);
    EXPECT_EQ(counters().getMoney(ScoreCounter::kGold), 60) << "twice the 3-star award of 30";
    EXPECT_EQ(counters().getMoney(ScoreCounter::kStars), 3);

    // A new process reads it all back from the save folder.
    _host.reset();
    __userdata::reset();
    EXPECT_TRUE(user().level_isComplite(0));
    EXPECT_EQ(user().level_getCountPassed(), 1);
    EXPECT_EQ(user().level_getScoresByIndex(0, 0), 3);
    EXPECT_EQ(user().get<int>("lastgameresult", 0), 2);
    EXPECT_EQ(user().records_total(), 5);
}

TEST_F(LevelEnd, ALostLevelEndsWithCreepsLeftAndIsRecordedOnce) {
    writeLevel(0, level("startscore=\"0\" healths=\"3\" star1=\"1\" star2=\"2\" star3=\"3\"",
                        "<wave name=\"walker\" count=\"5\" delay=\"0.5\" healthrate=\"1\"/>"));
    RecordingHost& recorder = start<RecordingHost>(0);
    untilStarted();
    run(2);  // every walker is out, none has arrived
    ASSERT_FALSE(board().getIsGameFinished());
    board().onPlayerDamaged(3);
    host().update(0.1f);
    ASSERT_TRUE(board().getIsGameFinished());
    EXPECT_TRUE(board().hasCreeps());
    EXPECT_EQ(host().finishParams().stars, 0);
    EXPECT_FALSE(user().level_isComplite(0));
    EXPECT_EQ(user().get<int>("lastgameresult", 0), 1);
    EXPECT_EQ(achievement("ach_failed"), 1);

    // The board keeps running, and lives may go below 0; the result stays recorded once.
    board().onPlayerDamaged(2);
    run(2);
    EXPECT_EQ(counters().getMoney(ScoreCounter::kLives), -2);
    EXPECT_EQ(recorder.finishes, 1) << "recorded once";
    EXPECT_EQ(achievement("ach_failed"), 1);
    EXPECT_EQ(counters().getMoney(ScoreCounter::kGold), 0) << "no award for 0 stars";
}

TEST_F(LevelEnd, TheScreenMayHoldTheEndBack) {
    writeShortLevel("startscore=\"0\" healths=\"1\" star1=\"1\" star2=\"2\" star3=\"3\"");
    RecordingHost& recorder = start<RecordingHost>(0);
    recorder.finishAllowed = false;  // offering extra lives
    untilStarted();
    run(15);
    EXPECT_FALSE(board().getIsGameFinished());
    EXPECT_EQ(counters().getMoney(ScoreCounter::kLives), 0);
    counters().addMoney(ScoreCounter::kLives, 2, false);  // bought
    recorder.finishAllowed = true;
    host().update(0.1f);
    ASSERT_TRUE(board().getIsGameFinished()) << "the last wave is out and no creep is left";
    EXPECT_EQ(host().finishParams().livesLeft, 2);
    EXPECT_TRUE(user().level_isComplite(0));
}

TEST_F(LevelEnd, TheBaseGrantsItsLevelHealthAndStaysOffTheLiveList) {
    writeShortLevel("startscore=\"0\" healths=\"20\" star1=\"1\" star2=\"2\" star3=\"3\"",
                    "<units><u name=\"base\" pos=\"1200x400\"/></units>");
    start(0);
    EXPECT_EQ(counters().getMoney(ScoreCounter::kLives), 25) << "20 lives and the base's 5";
    ASSERT_NE(board().getBaseUnit(), nullptr);
    EXPECT_TRUE(board().units().empty()) << "the base is no live unit";
    EXPECT_EQ(board().getFinishParams().startLives, 20);
}

TEST_F(LevelEnd, EveryWaveOfTheSecondHalfCountsAReplay) {
    std::string waves;
    for (int i = 0; i < 4; ++i) waves += "<wave name=\"walker\" count=\"1\" healthrate=\"1\"/>";
    writeLevel(0, level("startscore=\"0\" healths=\"20\" star1=\"1\" star2=\"2\" star3=\"3\"", waves));
    start(0);
    host().setAutoStartWaves(false);
    for (int i = 0; i < 900 && !board().getIsGameFinished(); ++i) {
        host().pressWaveIcon();  // every wave as soon as its icon shows
        host().update(0.1f);
    }
    ASSERT_TRUE(board().getIsGameFinished());
    EXPECT_EQ(user().level_getReplayCount(0, 0), 2) << "waves 2 and 3 of 4";
}

}  // namespace
