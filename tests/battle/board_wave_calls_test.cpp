// The headless host starts waves by the wave icon's rules: a call for a wave presses the
// next icon on the first frame it shows, and waves nobody calls start at full bars.
#include "BattleTestSupport.h"
#include "battle/WaveGenerator.h"

namespace {

constexpr float kFrame = 0.1f;

class WaveCalls : public BattleTest {
protected:
    static WaveGenerator& waves() { return WaveGenerator::shared(); }
    bool iconShown() { return !host().waveIcons().empty() && host().waveIcons().front().visible(); }
    // Frames until `done` or `limit` seconds; the seconds it took.
    template <class Done>
    float until(Done done, float limit = 60) {
        float t = 0;
        for (; t < limit && !done(); t += kFrame) host().update(kFrame);
        return t;
    }
};

TEST_F(WaveCalls, TheFirstWaveStartsOnTheFrameItsIconShowsAndWaitsForATapOtherwise) {
    writeLevel(0, level("healths=\"20\"", quietWave()));
    for (const bool called : {true, false}) {
        SCOPED_TRACE(called);
        start(0);
        host().setTapsFirstWave(false);  // the player calls the waves itself
        if (called) {
            ASSERT_TRUE(host().callNextWave()) << "queued: no icon yet";
        }
        EXPECT_EQ(host().pendingWaveCalls(), called ? 1u : 0u);
        int shownFrames = 0;  // frames that began with the icon shown
        for (int frame = 0; frame < 100 && !board().isGameStarted(); ++frame) {
            if (iconShown()) ++shownFrames;
            host().update(kFrame);
        }
        EXPECT_EQ(board().isGameStarted(), called);
        if (called) {
            EXPECT_EQ(shownFrames, 1) << "pressed on the first frame its icon was shown, not before, not later";
            EXPECT_EQ(host().pendingWaveCalls(), 0u);
            EXPECT_EQ(host().wavesStartedByPlayer(), 1);
        } else {
            EXPECT_TRUE(iconShown()) << "shown, and waiting";
        }
    }
}

TEST_F(WaveCalls, ACallDuringARunningWaveWaitsForTheNextIconAndGetsItsBonus) {
    // The first wave emits for 8 s; the second is announced then and shows 3 s later.
    writeLevel(0, level("healths=\"50\" wave_cooldown=\"3\"",
                        "<wave name=\"walker\" count=\"5\" delay=\"2\" healthrate=\"1\"/>"
                        "<wave name=\"walker\" count=\"1\" healthrate=\"1\"/>"));
    start(0);
    until([&] { return board().isGameStarted(); });
    run(2);
    ASSERT_TRUE(host().callNextWave());
    EXPECT_EQ(host().pendingWaveCalls(), 1u) << "the second wave is not announced yet";
    until([&] { return !host().waveIcons().empty(); });
    const float shownAt = until([&] { return iconShown(); });
    EXPECT_NEAR(shownAt, 3.0f, 2 * kFrame) << "the cooldown, the board being full of creeps";
    EXPECT_EQ(waves().getWaveIndex(), 1u) << "not before its icon shows";
    host().update(kFrame);
    EXPECT_EQ(host().pendingWaveCalls(), 0u) << "pressed on the first frame it showed";
    // 40 × (1 − elapsed / 10) with elapsed just past 3 s.
    EXPECT_EQ(host().earlyStartGold(), 27);
    EXPECT_EQ(counters().getMoney(ScoreCounter::kBattleGold), 27);
    host().update(kFrame);
    EXPECT_EQ(waves().getWaveIndex(), 2u);
}

TEST_F(WaveCalls, WithoutCallsLaterWavesStartAtFullBarsNotAtAClearBoard) {
    // Creeps without health die at once: the board is clear right after each wave.
    writeLevel(0, level("healths=\"20\" wave_cooldown=\"8\"",
                        "<wave name=\"walker\" count=\"1\"/><wave name=\"walker\" count=\"1\"/>"
                        "<wave name=\"walker\" count=\"1\"/>"));
    start(0);
    until([&] { return board().isGameStarted(); }, 1);
    ASSERT_TRUE(board().isGameStarted()) << "the first one is tapped as soon as it shows";
    until([&] { return !host().waveIcons().empty(); });
    const float shownAt = until([&] { return iconShown(); });
    EXPECT_LT(shownAt, 1.0f) << "a clear board shows the icon at once";
    const float startedAt = shownAt + until([&] { return waves().getWaveIndex() == 2; });
    EXPECT_NEAR(startedAt, 10.0f, 3 * kFrame) << "the bar's 10 s, not the clear board";
    EXPECT_EQ(counters().getMoney(ScoreCounter::kBattleGold), 0) << "a full bar pays nothing";
    EXPECT_EQ(host().wavesStartedByPlayer(), 0);
}

TEST_F(WaveCalls, CallsAreRefusedOnlyOnceTheLevelHasEnded) {
    writeLevel(0, level("healths=\"20\"", "<wave name=\"walker\" count=\"1\"/>"));
    start(0);
    host().setTapsFirstWave(false);
    ASSERT_TRUE(host().callNextWave());
    ASSERT_TRUE(host().callNextWave()) << "a second call waits for an icon that never comes";
    until([&] { return host().isFinished(); });
    ASSERT_TRUE(host().isFinished());
    EXPECT_EQ(host().pendingWaveCalls(), 1u);
    EXPECT_FALSE(host().callNextWave());
    EXPECT_FALSE(host().pressWaveIcon());
}

}  // namespace
