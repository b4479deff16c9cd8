// The counters bar, the wave icon's early-start bonus, chest thresholds and the
// interactive decorations of the battle screen.
#include "BattleScreenSupport.h"
#include "engine/RecordingAudioBackend.h"
#include "media/AudioEngine.h"
#include "battle/WaveGenerator.h"
#include "battlescreen/ChestThresholds.h"
#include "battlescreen/Decoration.h"
#include "battlescreen/ScoresNode.h"
#include "battlescreen/WaveIcon.h"
#include "storage/UserData.h"

namespace {

using BattleHud = BattleScreenTest;

std::string text(bw::Node* root, const std::string& name) {
    auto* label = dynamic_cast<bw::Label*>(root->getChildByName(name));
    return label ? label->getString() : "<none>";
}

// Lives are read straight after the change, while the gold label is read after thirty frames. Both
// amounts go below zero to check that the shown text stops at 0.
TEST_F(BattleHud, TheCountersShowLivesNeverBelowZeroAndFlashOnALoss) {
    start(1);
    ScoresNode& bar = *scene->getScoresNode();
    EXPECT_EQ(text(&bar, "health"), "15") << "the level's lives";
    EXPECT_EQ(text(&bar, "waves"), "0/7") << "the first wave waits for its tap";
    bw::Node* health = bar.getChildByName("health");
    ScoreCounter::shared().setMoney(ScoreCounter::kLives, 14, false);
    EXPECT_EQ(text(&bar, "health"), "14");
    EXPECT_GT(health->getNumberOfRunningActions(), 0u) << "a loss flashes the counter";
    ScoreCounter::shared().setMoney(ScoreCounter::kLives, -1, false);
    EXPECT_EQ(text(&bar, "health"), "0");
    ScoreCounter::shared().setMoney(ScoreCounter::kBattleGold, 1234, false);
    frames(30);
    EXPECT_EQ(text(&bar, "gold"), "1234");
    ScoreCounter::shared().setMoney(ScoreCounter::kBattleGold, -5, false);
    frames(30);
    EXPECT_EQ(text(&bar, "gold"), "0");
}

// Takes the whole wait as a single step, then asks whether the bar filled and whether the icon
// shows. With 30 s and 20 s the icon shows past 20 s but fills at 30 s; with 10 s and 20 s, 10.1 s
// does both.
TEST(WaveIconRules, ShowsAfterTheShorterWaitAndStartsItselfWhenFull) {
    struct Case {
        float countdown, cooldown, elapsed;
        bool visible, full;
    } cases[] = {
        {0, 20, 0, false, false},     // the first wave: shown a frame later, never by itself
        {0, 20, 0.01f, true, false},
        {30, 20, 19.9f, false, false},
        {30, 20, 20.1f, true, false},
        {30, 20, 30, true, true},
        {10, 20, 10.1f, true, true},  // a countdown shorter than the cooldown
    };
    for (const Case& c : cases) {
        WaveIconModel clock(c.countdown, c.cooldown);
        // Fullness is taken from this call, while showing needs the second one, since an advance
        // judges by the time before its own step.
        const bool full = clock.advance(c.elapsed);
        clock.advance(0);  // the frame that shows what the time before it reached
        EXPECT_EQ(clock.isShown(), c.visible) << c.countdown << " " << c.elapsed;
        EXPECT_EQ(full, c.full) << c.countdown << " " << c.elapsed;
    }
}

// Plays one wave by hand and leaves the next to its icon, comparing the wave index with the one
// read before the tap.
TEST_F(BattleHud, CallingAWaveEarlyByItsIconPaysTheBonus) {
    // A cooldown shorter than the countdown between waves, so the icon shows early.
    std::string level = shipped("ini/maps/map1.xml");
    const std::string cooldown = "wave_cooldown=\"8\"";
    // Replacing at npos would throw, so a map whose cooldown text has changed stops the test here.
    ASSERT_NE(level.find(cooldown), std::string::npos);
    level.replace(level.find(cooldown), cooldown.size(), "wave_cooldown=\"4\"");
    write("ini/maps/map1.xml", level);
    start(1);
    ASSERT_EQ(layer().getWaveIcons().size(), 1u);
    tap(layer().getWaveIcons().front()->getIconItem());  // the first wave, which pays nothing early
    ASSERT_TRUE(layer().getWaveIcons().empty());
    // Wait for the second wave's icon to show.
    for (int i = 0; i < 60 * 60 && (layer().getWaveIcons().empty() || !layer().getWaveIcons().front()->isVisible()); ++i)
        frames(1, 0.1f);
    ASSERT_FALSE(layer().getWaveIcons().empty());
    WaveIcon* icon = layer().getWaveIcons().front().get();
    // An icon is in the list while still hidden, so a list that is not empty does not prove it can
    // be tapped.
    ASSERT_TRUE(icon->isVisible());
    const WaveIconModel& clock = icon->clock();
    // Worked out before the tap, which removes the icon and with it the clock this reads. For
    // scale, 6 s of a 20 s countdown leave 70% of 40, which is 28.
    const int expected = WaveGenerator::earlyStartBonus(40, clock.elapsed(), clock.total());
    ASSERT_GT(expected, 0);
    const unsigned wave = WaveGenerator::shared().getWaveIndex();
    const int gold = board().getMoneyLevel();
    tap(icon->getIconItem());
    EXPECT_TRUE(layer().getWaveIcons().empty());
    EXPECT_EQ(board().getMoneyLevel(), gold + expected);
    frames(2);
    EXPECT_EQ(WaveGenerator::shared().getWaveIndex(), wave + 1);

    // Left alone, the next icon fills and starts its wave itself.
    for (int i = 0; i < 60 * 60 && layer().getWaveIcons().empty(); ++i) frames(1, 0.1f);
    ASSERT_FALSE(layer().getWaveIcons().empty());
    // No tap here: the icon leaves the list once its bar is full. The bounded loop turns an icon
    // that never fills into a failed check instead of a hang.
    for (int i = 0; i < 60 * 60 && !layer().getWaveIcons().empty(); ++i) frames(1, 0.1f);
    EXPECT_TRUE(layer().getWaveIcons().empty());
    frames(2);
    EXPECT_EQ(WaveGenerator::shared().getWaveIndex(), wave + 2);
}

// The draw function is passed in, so each case fixes what is drawn. For 100 creeps the first range
// is 25 to 75.
TEST(ChestThresholds, DrawWithinTheMiddleHalfWithoutDividingByZero) {
    int calls = 0;
    auto lowest = [&](int lo, int) {
        ++calls;
        return lo;
    };
    EXPECT_EQ(chestThresholds(0, 2, lowest), (std::vector<int>{0, 0})) << "no creeps: every threshold 0";
    // A quarter of two creeps rounds down to 0, which is a valid threshold.
    EXPECT_EQ(chestThresholds(2, 2, lowest), (std::vector<int>{0, 0}));
    auto highest = [](int, int hi) { return hi; };
    EXPECT_EQ(chestThresholds(100, 2, highest), (std::vector<int>{75, 75}));
    // A draw in the lower half raises the floor for the next one; in the upper half it lowers the ceiling.
    std::vector<int> draws{30, 60};
    size_t n = 0;
    std::vector<std::pair<int, int>> ranges;
    // Notes the range it is offered and hands out the prepared draws in order; there are two, so
    // it may be called twice.
    auto scripted = [&](int lo, int hi) {
        ranges.emplace_back(lo, hi);
        return draws[n++];
    };
    EXPECT_EQ(chestThresholds(100, 2, scripted), (std::vector<int>{30, 60}));
    // 30 lies below the middle, 50, so the second range starts at 30 and keeps its end at 75.
    EXPECT_EQ(ranges, (std::vector<std::pair<int, int>>{{25, 75}, {30, 75}}));
}

TEST_F(BattleHud, WithNoCreepsCountedTheFirstKillDropsAChestButNotOnTheFirstLevel) {
    for (int level : {1, 0}) {
        // Created directly, so that the creep count can be set to 0 before onStartGame; the
        // thresholds are read after that call.
        scene = GameScene::create(level, GameMode::normal);
        ASSERT_TRUE(scene);
        layer().setCountUnitsOnLevel(0);
        layer().onStartGame();
        EXPECT_EQ(layer().getChestThresholds().front(), 0);
        IntrusivePtr<Unit> creep = board().buildCreep("creep_light");
        ASSERT_TRUE(creep);
        // The death is reported by hand, so no tower or wave is needed. On level 0 it adds neither
        // a chest nor a kill.
        layer().onDeathUnit(creep.get());
        EXPECT_EQ(layer().getChestsDropped(), level == 0 ? 0 : 1) << "level " << level;
        EXPECT_EQ(layer().getKilledCreeps(), level == 0 ? 0 : 1);
        scene = nullptr;
    }
}

TEST_F(BattleHud, AnInteractiveDecorationIsClearedAfterItsTapsAndPays) {
    // The element name, the file name and the name used for the lookup are all "stump". Both files
    // must be written before the level starts.
    write("ini/maps/animations/stump.xml",
          R"(<stump type="sprite" image="images/gamescene/towerplace.png" interactive="yes" touches="3" scores="25"/>)");
    std::string level = shipped("ini/maps/map1.xml");
    const std::string marker = "<base_point";
    ASSERT_NE(level.find(marker), std::string::npos);
    level.insert(level.find(marker), "<stump x=\"683\" y=\"150\"/>");
    write("ini/maps/map1.xml", level);
    start(1);
    std::vector<bw::Node*> stumps = layer().getDecorations("stump");
    ASSERT_EQ(stumps.size(), 1u);
    IntrusivePtr<bw::Node> stump(stumps[0]);
    const int gold = board().getMoneyLevel();
    // The decoration's position is in map coordinates and taps are in screen coordinates.
    const bw::Vec2 at = layer().mapToScreen(stump->getPosition());
    tapScreen(at);
    tapScreen(at);
    EXPECT_EQ(stump->getParent(), layer().getObjectsNode()) << "two of three taps";
    EXPECT_EQ(board().getMoneyLevel(), gold);
    tapScreen(at);
    EXPECT_EQ(stump->getParent(), nullptr);
    EXPECT_EQ(board().getMoneyLevel(), gold + 25);
    EXPECT_EQ(UserData::shared().get<int>("questlumberjackcounter", 0), 1);
    // The counted pointer still holds the removed stump, yet a fourth tap on its old place must
    // find nothing to pay for.
    tapScreen(at);
    EXPECT_EQ(board().getMoneyLevel(), gold + 25) << "paid once";
}

// What the battle screen plays: music from its start, the horn at each wave, the result sound.
TEST_F(BattleHud, TheBattlePlaysItsMusicHornLossAndResultSounds) {
    auto recorder = std::make_unique<bw::RecordingAudioBackend>();
    // Keeps access to the recorder after its ownership passes to the audio engine. It is installed
    // before the level starts, or the opening music would go unrecorded.
    bw::RecordingAudioBackend& audio = *recorder;
    auto previous = bw::setAudioBackend(std::move(recorder));
    // A battle of an earlier test may have left its track playing: this one starts afresh.
    AudioEngine::shared().stopMusic();
    GameLayer& layer = start(0);
    // Matches part of a path, so a folder and the start of a file name are enough.
    auto played = [&](const std::string& file) {
        for (const auto& call : audio.calls())
            if (call.path.find(file) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(played("audio/music/battle")) << "battle music from the start";
    EXPECT_FALSE(played("wave_start.ogg"));
    layer.onStartWave(WaveInfo{});
    EXPECT_TRUE(played("wave_start.ogg"));
    ScoreCounter::shared().setMoney(ScoreCounter::kLives, ScoreCounter::shared().getMoney(ScoreCounter::kLives) - 1, false);
    EXPECT_TRUE(played("life_lost.ogg")) << "the counters bar's loss event";
    FinishLevelParams lost;
    lost.livesLeft = 0;
    layer.onFinishGame(lost);
    layer.onFinishGame(lost);
    size_t fails = 0;
    // Each comparison adds 0 or 1, which counts the calls instead of only finding one.
    for (const auto& call : audio.calls()) fails += call.path.find("defeat.ogg") != std::string::npos;
    EXPECT_EQ(fails, 1u) << "the level end is reported twice, its sound plays once";
    // Puts the earlier backend back for the tests that follow; the recorder is not read after
    // this.
    bw::setAudioBackend(std::move(previous));
}

}  // namespace
