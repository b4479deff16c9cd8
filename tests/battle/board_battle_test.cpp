// A battle from loading to its end: waves that cannot stall it, creeps and units that
// cannot be made, units the level places, the early-start bonus and a restart.
#include "BattleTestSupport.h"
#include "battle/ContentLimits.h"
#include "battle/WaveGenerator.h"

namespace {

// With no starting gold, whatever the purse holds later was earned in play, so the bonus tests can
// compare it directly. The 20 lives are the base for the counts after an escape.
constexpr const char* kParams = "startscore=\"0\" healths=\"20\" star1=\"1\" star2=\"2\" star3=\"3\"";

// Fixture for whole battles driven frame by frame through the headless host. The wave schedule is
// the shared WaveGenerator, so the tests read progress there and the outcome from the board and
// the counters.
class Battle : public BattleTest {
protected:
    // Plays until the level ends, starting every wave as soon as its icon shows.
    void playOut(float limit = 120) {
        // The host's own wave starting is switched off so that the presses below decide the
        // moment. A press with no icon to take just returns false, which is why the result is
        // ignored.
        host().setAutoStartWaves(false);
        // The limit keeps a stalled level from hanging the test: 120 s in steps of 0.1 s is about
        // 1200 frames. Reaching it reports nothing, so the caller must check getIsGameFinished
        // itself.
        for (float t = 0; t < limit && !board().getIsGameFinished(); t += 0.1f) {
            host().pressWaveIcon();
            host().update(0.1f);
        }
    }
};

TEST_F(Battle, AWaveWithoutCreepsDoesNotHoldTheLevelUp) {
    writeLevel(0, level(kParams, "<wave/><wave name=\"walker\" count=\"1\" healthrate=\"1\"/>"));
    start(0);
    run(30);  // nobody taps: the empty wave has no icon, the second starts by itself
    EXPECT_TRUE(board().getIsGameFinished());
    // The index counts the waves begun, so 2 means the empty wave was passed and not waited for.
    EXPECT_EQ(WaveGenerator::shared().getWaveIndex(), 2u);
}

TEST_F(Battle, CreepsThatCannotBeMadeAreSkippedWithALogLine) {
    writeLevel(0, level(kParams,
                        "<wave healthrate=\"1\"><c name=\"nosuch\"/><c name=\"flyer\"/><c name=\"walker\"/></wave>"));
    start(0);
    // Opened after the level has loaded, so the lines checked below come from playing the wave.
    bw::LogCapture log;
    playOut();
    ASSERT_TRUE(board().getIsGameFinished()) << "the level still ends";
    EXPECT_TRUE(log.contains("[nosuch]"));
    EXPECT_TRUE(log.contains("no route of layer [sky]"));
    EXPECT_EQ(board().creepsEscaped(), 1) << "only the walker was made";
    // One walker escaped at a cost of one life: 20 - 1 = 19. The two creeps that were never made
    // cost nothing.
    EXPECT_EQ(host().finishParams().livesLeft, 19);
}

TEST_F(Battle, CreepsStopAtTheBoardsUnitLimit) {
    // Creeps that split into creeps that split would otherwise grow without end.
    writeLevel(0, level(kParams, quietWave()));
    start(0);
    // The lane is copied, so it does not depend on the board's route storage while the board is
    // being filled.
    const RouteLane lane = board().getCreepsRoutes().at(0).main;
    bw::LogCapture log;
    // The assertion inside the loop also ends it: if a creep were refused early, the size would
    // stop growing and the loop would never finish.
    while (board().units().size() < contentLimits::kMaxBoardUnits)
        ASSERT_TRUE(board().createCreep("walker", lane, bw::Vec2(100, 400), 1, 1.0f));
    EXPECT_FALSE(board().createCreep("walker", lane, bw::Vec2(100, 400), 1, 1.0f));
    // The overload that looks the route up by subtype and index must respect the limit too.
    board().createCreep("walker", RouteSubType::main, 0, 1, 1.0f);
    EXPECT_EQ(board().units().size(), contentLimits::kMaxBoardUnits);
    // Two creations were refused above, yet one line is expected.
    EXPECT_EQ(log.count("the board holds [5000] units, the limit"), 1u) << "logged once";
}

TEST_F(Battle, LevelUnitsEnterAfterTheirDelayAndMissingOnesAreSkipped) {
    // Opened before the level is loaded, because the missing unit is reported while loading.
    bw::LogCapture log;
    writeLevel(0, level(kParams, quietWave(),
                        "<units><u name=\"walker\" routeindex=\"0\"/><u name=\"ghost\"/>"
                        "<u name=\"tough\" delay=\"3\" routeindex=\"0\"/></units>"));
    start(0);
    EXPECT_TRUE(log.contains("[ghost]"));
    ASSERT_EQ(board().units().size(), 1u) << "delay 0: on the board at once";
    EXPECT_EQ(board().units()[0]->getName(), "walker");
    ASSERT_EQ(board().preloadedUnits().size(), 1u);
    run(2);  // waits for the first wave, which starts on the first frames
    ASSERT_TRUE(board().isGameStarted());
    EXPECT_EQ(board().preloadedUnits().size(), 1u);
    // That makes 3.5 s in all, enough for the 3 s delay even though it is counted from the start
    // of the first wave.
    run(1.5f);
    EXPECT_TRUE(board().preloadedUnits().empty());
    EXPECT_EQ(board().units().back()->getName(), "tough");
}

TEST_F(Battle, StartingAWaveEarlyPaysTheBonus) {
    writeLevel(0, level(std::string(kParams) + " wave_cooldown=\"2\"",
                        "<wave name=\"walker\" count=\"1\" healthrate=\"1\"/>"
                        "<wave name=\"walker\" count=\"1\" healthrate=\"1\"/>"));
    start(0);
    run(1.0f);
    ASSERT_EQ(WaveGenerator::shared().getWaveIndex(), 1u);
    ASSERT_EQ(host().waveIcons().size(), 1u) << "the second wave is announced";
    // This refers to the icon held by the host, so it must not be used once the press below has
    // removed that icon.
    const WaveIconModel& icon = host().waveIcons()[0].rules;
    EXPECT_FLOAT_EQ(icon.total(), 10.0f);
    EXPECT_FALSE(host().pressWaveIcon()) << "hidden until the cooldown has passed";
    // Brings the bar to 5 s of its 10 s, however much of it has already run, so that half the
    // countdown is left.
    run(5.0f - icon.elapsed());
    ASSERT_TRUE(host().pressWaveIcon());
    EXPECT_NEAR(counters().getMoney(ScoreCounter::kBattleGold), 20, 1) << "half the countdown: half of 40";
    EXPECT_EQ(host().earlyStartGold(), counters().getMoney(ScoreCounter::kBattleGold));
    EXPECT_FALSE(host().pressWaveIcon()) << "nothing announced now";
    run(0.2f);
    EXPECT_EQ(WaveGenerator::shared().getWaveIndex(), 2u);
}

TEST_F(Battle, AnIconLeftAloneStartsItsWaveWithoutBonus) {
    writeLevel(0, level(kParams, "<wave name=\"walker\" count=\"1\" healthrate=\"1\"/>"
                                 "<wave name=\"walker\" count=\"1\" healthrate=\"1\"/>"));
    start(0);
    // Stops on the frame where the second icon appears, within 2 s at most, so the waits below are
    // measured from an almost empty bar: 9.5 s falls short of 10 s and one more second passes it.
    for (int i = 0; i < 20 && (WaveGenerator::shared().getWaveIndex() == 0 || host().waveIcons().empty()); ++i)
        host().update(0.1f);
    ASSERT_EQ(WaveGenerator::shared().getWaveIndex(), 1u);
    ASSERT_EQ(host().waveIcons().size(), 1u) << "the second wave is announced";
    run(9.5f);
    EXPECT_EQ(WaveGenerator::shared().getWaveIndex(), 1u);
    run(1.0f);
    EXPECT_EQ(WaveGenerator::shared().getWaveIndex(), 2u) << "its 10 s bar is full";
    EXPECT_EQ(counters().getMoney(ScoreCounter::kBattleGold), 0);
}

TEST_F(Battle, ARestartBuildsTheNewBoardBeforeTheOldOneIsGone) {
    writeLevel(0, level(kParams, "<wave name=\"walker\" count=\"3\" delay=\"1\" healthrate=\"1\"/>"
                                 "<wave name=\"walker\" count=\"2\" delay=\"1\" healthrate=\"1\"/>"));
    // Built directly and not through start(), so that the second host can exist beside it and this
    // one can be destroyed at a chosen moment.
    auto old = std::make_unique<HeadlessBattleHost>();
    old->board().loadLevel(0, GameMode::normal);
    for (int i = 0; i < 20; ++i) old->update(0.1f);
    ASSERT_TRUE(old->board().isGameStarted());

    // The restarted battle loads while the old screen still exists.
    HeadlessBattleHost& fresh = start(0);
    // Both boards work on the one shared schedule. Waves left from the old board would make this
    // 4.
    EXPECT_EQ(WaveGenerator::shared().getWavesCount(), 2u) << "the old waves are gone, the new ones once";
    old->update(0.1f);  // the old board must not drive the new schedule
    EXPECT_EQ(WaveGenerator::shared().getWaveIndex(), 0u);
    old.reset();  // and its clean-up must not wipe it
    EXPECT_EQ(WaveGenerator::shared().getWavesCount(), 2u);

    for (float t = 0; t < 60 && !fresh.board().getIsGameFinished(); t += 0.1f) {
        fresh.pressWaveIcon();
        fresh.update(0.1f);
    }
    EXPECT_TRUE(fresh.board().getIsGameFinished());
    // All creeps of both waves reach the end: 3 + 2.
    EXPECT_EQ(fresh.board().creepsEscaped(), 5);
}

TEST_F(Battle, ClearingTheBoardLetsGoOfEverything) {
    writeLevel(0, level(kParams, "<wave name=\"walker\" count=\"3\" delay=\"0.2\" healthrate=\"1\"/>"));
    start(0);
    run(1);
    // The test keeps its own handle, so the gun can still be examined after the board has let go
    // of it.
    UnitPointer gun = put("towers/gun1.xml", {160, 380});
    run(0.1f);
    // Without a target here the check after the clear would hold for no reason.
    ASSERT_FALSE(gun->getTargets().empty());
    board().clear();
    EXPECT_TRUE(board().units().empty());
    EXPECT_TRUE(gun->getTargets().empty()) << "units no longer hold each other";
    EXPECT_EQ(board().getCurrentLevelIndex(), -1);
    EXPECT_EQ(WaveGenerator::shared().getWavesCount(), 0u);
}

TEST_F(Battle, DynamicRoutePointsFollowTheRouteUnitWhileThereIsOne) {
    writeLevel(0, level(kParams, quietWave()));
    start(0);
    UnitPointer first = put("leader.xml", {300, 400});
    UnitPointer second = put("leader.xml", {500, 400});
    EXPECT_EQ(board().getRouteUnit(), second.get()) << "the last one added";
    // The point keeps its own position (10, 10) beside the dynamic one, which takes the route
    // unit's position at a refresh. The last check gets (10, 10) back once no route unit is left.
    RoutePoint point(10, 10);
    point.setDynamic(true);
    board().refreshDynamicRoute(point);
    EXPECT_EQ(point.getDynamic(), bw::Vec2(500, 400));
    second->setPosition({520, 400});
    board().refreshDynamicRoute(point);
    EXPECT_EQ(point.getDynamic(), bw::Vec2(520, 400));

    board().eraseUnit(second.get());
    EXPECT_EQ(board().getRouteUnit(), first.get()) << "the next one in board order";
    board().eraseUnit(first.get());
    EXPECT_EQ(board().getRouteUnit(), nullptr);
    board().refreshDynamicRoute(point);
    EXPECT_FALSE(point.isDynamic()) << "an ordinary point for good";
    EXPECT_EQ(point.getDynamic(), bw::Vec2(10, 10));
}

}  // namespace
