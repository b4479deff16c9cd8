// The pause and result layers over a battle: what they show, their switches, restarts
// for fuel, leaving, the back key, and that nothing below them reacts.
#include "BattleLayersTestSupport.h"
#include "battle/LevelParams.h"
#include "battle/WaveGenerator.h"
#include "battlescreen/GamePauseLayer.h"
#include "battlescreen/VictoryMenu.h"
#include "battlescreen/WaveIcon.h"
#include "engine/Label.h"
#include "media/AudioEngine.h"
#include "scenes/DialogConfirm.h"

namespace {

using BattleLayers = BattleLayersTest;

// The battle is paused by button and resumed by back key, then paused by back key and resumed by
// button, before quitting ends the run. The steps share one battle, so each needs the layer stack
// the step before it left.
TEST_F(BattleLayers, PauseStopsTheBattleSwitchesAudioAndTheBackKeyResumes) {
    start(1);
    tapPath("gamelayer/interface/menu/pause");
    ASSERT_TRUE(top<GamePauseLayer>());
    EXPECT_FALSE(layer().isRunning()) << "the battle stands still below the pause";
    frames(30);
    keepPicture("battle-pause");
    // The battle is held by its layer no longer running, while the scheduler's time scale stays at
    // 1, so there is no clock speed to restore on resume.
    EXPECT_EQ(bw::Director::instance().getScheduler().getTimeScale(), 1.0f);

    ASSERT_TRUE(AudioEngine::shared().isMusicEnabled());
    tapPath("pause/menu/music_on");
    EXPECT_FALSE(AudioEngine::shared().isMusicEnabled());
    EXPECT_FALSE(node("pause/menu/music_on")->isVisible());
    EXPECT_TRUE(node("pause/menu/music_off")->isVisible());
    EXPECT_TRUE(node("pause/text_music_off")->isVisible());
    tapPath("pause/menu/sound_on");
    EXPECT_FALSE(AudioEngine::shared().isSoundEnabled());
    // The default passed here is true, so a setting that was never stored would read as on and
    // fail the check.
    EXPECT_FALSE(UserData::shared().get<bool>("sound_enabled", true)) << "the switch is kept";
    tapPath("pause/menu/music_off");
    EXPECT_TRUE(AudioEngine::shared().isMusicEnabled());
    tapPath("pause/menu/sound_off");

    input().injectBackKey();
    frames(2);
    EXPECT_FALSE(top<GamePauseLayer>());
    EXPECT_TRUE(layer().isRunning());
    EXPECT_EQ(node("pause"), nullptr);

    // The back key pauses a running battle too.
    input().injectBackKey();
    frames(2);
    EXPECT_TRUE(top<GamePauseLayer>());
    tapPath("pause/menu/resume");
    frames(2);
    EXPECT_TRUE(layer().isRunning());

    int left = 0;
    scene->setExitHook([&] { ++left; });
    tapPath("gamelayer/interface/menu/pause");
    tapPath("pause/menu/quit");
    EXPECT_EQ(left, 1) << "leaving goes the way out of the battle";
}

TEST_F(BattleLayers, ARestartTakesFuelOnceAndIsRefusedWhenShort) {
    struct Case {
        bool fromResult;
        int fuel;
        bool restarts;
    };
    // Against a price of 5, a fuel of 4 is one short and stays 4, 5 is just enough and leaves 0,
    // and 9 leaves 4.
    const int cost = 5;
    for (const Case& c : {Case{false, 4, false}, Case{false, 5, true}, Case{true, 4, false}, Case{true, 9, true}}) {
        SCOPED_TRACE(std::string(c.fromResult ? "result" : "pause") + " with fuel " + std::to_string(c.fuel));
        start(1);
        LevelParams::shared().setFuel(1, false, cost);
        ScoreCounter::shared().setMoney(ScoreCounter::kFuel, c.fuel, true);
        // Kept for comparing addresses only: after a restart the old battle may be gone, so this
        // pointer must not be followed.
        const GameLayer* before = &layer();
        std::string button;
        if (c.fromResult) {
            finish(false, 0);
            ASSERT_TRUE(top<VictoryMenu>());
            button = "defeat/menu/restart";
        } else {
            tapPath("gamelayer/interface/menu/pause");
            ASSERT_TRUE(top<GamePauseLayer>());
            button = "pause/menu/restart";
        }
        EXPECT_EQ(dynamic_cast<bw::Label*>(node(button + "/cost"))->getString(), "5");
        tapPath(button);
        frames(2);
        if (c.restarts) {
            EXPECT_NE(&layer(), before);
            EXPECT_EQ(scene->getTopLayer(), &layer()) << "the layer went with the old battle";
            EXPECT_EQ(ScoreCounter::shared().getMoney(ScoreCounter::kFuel), c.fuel - cost);
        } else {
            EXPECT_EQ(&layer(), before);
            EXPECT_NE(scene->getTopLayer(), &layer()) << "the layer stays";
            EXPECT_EQ(ScoreCounter::shared().getMoney(ScoreCounter::kFuel), c.fuel);
        }
        // SetUp runs once for all four cases, so the loop tidies up itself. The price sits in a
        // shared object and would outlast the case; the scene is let go and the director reset
        // before the next start.
        LevelParams::shared().setFuel(1, false, 0);
        scene = nullptr;
        bw::Director::instance().reset();
    }
}

// This is the first result counted, which fixes the award at rate 3, radius 1 and radius 1. The
// checks on gears, quests and the info page lean on that order, not on a random draw.
TEST_F(BattleLayers, TheResultShowsStarsAndGoldHandsOutGearsAndCoversTheBattle) {
    int left = 0;
    start(1);
    scene->setExitHook([&] { ++left; });
    ASSERT_FALSE(layer().getWaveIcons().empty());
    WaveIcon* icon = layer().getWaveIcons().front().get();
    finish(true, 2);
    auto* result = top<VictoryMenu>();
    ASSERT_TRUE(result);
    frames(70);  // the gold counts up for a second
    keepPicture("battle-victory");
    const unsigned gold = LevelParams::shared().getAwardGold(1, 2, false);
    // With an award of 0 the label check would also pass for a count that never moved.
    ASSERT_GT(gold, 0u);
    EXPECT_EQ(dynamic_cast<bw::Label*>(node("victory/score/value"))->getString(), "@ " + std::to_string(gold));
    EXPECT_TRUE(node("victory/star2")->isVisible());
    for (const char* other : {"victory/star0", "victory/star1", "victory/star3"}) EXPECT_FALSE(node(other)->isVisible()) << other;
    // The first result ever: three gears whatever the stars, two of them shown.
    EXPECT_TRUE(node("victory/gears/gear2")->isVisible());
    EXPECT_FALSE(node("victory/gears/gear3")->isVisible());
    std::list<GearItemPtr> items;
    InventoryGear::shared().fetch(items);
    // All three gears reach the inventory although the stars show only two. getAward holds just
    // what found no place, hence it is empty.
    EXPECT_EQ(items.size(), 3u);
    EXPECT_TRUE(result->getAward().empty());
    // The award holds two radius gears of level 1, but the second is the one not shown, so the
    // count is 1 and not 2.
    EXPECT_EQ(UserData::shared().get<int>("QuestTaskGearFindradius1", 0), 1) << "only shown gears count";

    // An award's info button shows what the gear does.
    EXPECT_FALSE(node("victory/gearinfo/info3")->isVisible()) << "two stars show two gears";
    tapPath("victory/gearinfo/info1");
    ASSERT_TRUE(top());
    EXPECT_EQ(top()->getName(), "levelaward_rate");
    input().injectBackKey();
    frames(2);
    ASSERT_EQ(top(), result);

    // Nothing below the result reacts: the wave icon's tap starts no wave.
    ASSERT_TRUE(icon->getParent());
    tap(icon->getIconItem());
    EXPECT_FALSE(layer().getWaveIcons().empty());
    EXPECT_TRUE(icon->getParent());

    input().injectBackKey();
    frames(2);
    EXPECT_EQ(left, 1) << "the back key closes the result";
    // The hook only counts, so the result is still up after the back key and its close button can
    // be tried in the same battle.
    tapPath("victory/menu/close");
    EXPECT_EQ(left, 2);
}

// Counted from the end of the level, finish runs 70 frames and the waits bring it to 310 with no
// page and 370 with one, so the event must fire between those two.
TEST_F(BattleLayers, TheStatisticEventFiresWellAfterTheResultHasStopped) {
    // The list ties the event level_stat_didshow to the page named stat. It replaces a file
    // already looked up, hence writeAfterUse, and the shared manager is recreated only after both
    // files are written so that it knows them.
    writeAfterUse("ini/tutorial/tutorials.xml", R"(<tutorials>
        <list><stat filename="ini/tutorial/stat.xml" forced="yes"/></list>
        <events><run><level_stat_didshow value="stat"/></run><close/></events>
    </tutorials>)");
    write("ini/tutorial/stat.xml", R"(<page asblockinglayer="yes"/>)");
    TutorialManager::recreate();
    start(1);
    finish(true, 3);
    ASSERT_TRUE(top<VictoryMenu>());
    frames(60 * 4);
    EXPECT_EQ(TutorialManager::shared().getCurrent(), nullptr);
    frames(60);
    ASSERT_TRUE(TutorialManager::shared().getCurrent());
    EXPECT_EQ(TutorialManager::shared().getCurrent()->getName(), "stat");
    EXPECT_EQ(scene->getTopLayer(), TutorialManager::shared().getCurrent());
}

TEST_F(BattleLayers, AFullInventoryAsksOnceToGrowAndADeclineGivesWhatFits) {
    UserData::shared().write(VictoryMenu::kAwardCounterKey, 1);
    InventoryGear& inventory = InventoryGear::shared();
    // One place, taken by a gear no award stacks onto.
    inventory.capacityAdd(1 - inventory.capacity());
    ASSERT_TRUE(inventory.add("critvalue", 1));
    ASSERT_FALSE(inventory.isFreeSpace());
    int left = 0;
    start(1);
    scene->setExitHook([&] { ++left; });
    finish(true, 3);
    auto* result = top<VictoryMenu>();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->getAward().size(), 3u) << "nothing fitted";
    tapPath("victory/menu/close");
    // The first close is held back by the question; declining it carries that same close through
    // without a second tap.
    EXPECT_EQ(left, 0);
    ASSERT_TRUE(top<DialogConfirm>());
    EXPECT_EQ(top()->getName(), "dialog_expandinventoryrequest");
    tapPath("dialog_expandinventoryrequest/panel/menu/no");
    frames(30);
    EXPECT_EQ(left, 1) << "declined: the close goes on";
    EXPECT_EQ(result->getAward().size(), 3u);
}

// Builds result layers directly, without a battle, as create itself hands out the gears, raises
// the stored count and adds to the quest counters. The first award ignores the stars, the second
// is fixed in kind but follows them in number, and later ones are drawn.
TEST_F(BattleLayers, TheAwardFollowsTheResultCountAndTheStars) {
    using Award = VictoryMenu::Award;
    struct Case {
        int earlier;  // result layers built before
        int stars;
        Award given;  // every gear the layer hands out
        size_t shown;
    };
    const Case cases[] = {
        {0, 0, {{"rate", 3}, {"radius", 1}, {"radius", 1}}, 0},
        {0, 3, {{"rate", 3}, {"radius", 1}, {"radius", 1}}, 3},
        {1, 2, {{"power", 3}, {"rate", 3}}, 2},
        {1, 0, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("after " + std::to_string(c.earlier) + " results, " + std::to_string(c.stars) + " stars");
        UserData::shared().write(VictoryMenu::kAwardCounterKey, c.earlier);
        IntrusivePtr<VictoryMenu> result = VictoryMenu::create(true, 10, c.stars);
        ASSERT_TRUE(result);
        // getShownAward lists the whole award, shown or not: the first result with 0 stars gives
        // three gears here while shown is 0.
        EXPECT_EQ(result->getShownAward(), c.given);
        EXPECT_EQ(UserData::shared().get<int>(VictoryMenu::kAwardCounterKey, 0), c.earlier + 1);
        int counted = 0;
        for (const char* kind : {"rate", "radius", "power"}) counted += UserData::shared().get<int>(std::string("QuestTaskGearFind") + kind, 0);
        EXPECT_EQ(counted, static_cast<int>(c.shown)) << "only the gears shown count for quests";
        std::list<GearItemPtr> items;
        InventoryGear::shared().fetch(items);
        EXPECT_EQ(items.size(), c.given.size());
        UserData::shared().clear();
        InventoryGear::shared().clear();
    }
    // From the third result on, one drawn gear per star.
    for (int stars = 0; stars <= 3; ++stars) {
        UserData::shared().write(VictoryMenu::kAwardCounterKey, 2);
        EXPECT_EQ(VictoryMenu::create(true, 0, stars)->getShownAward().size(), static_cast<size_t>(stars));
        InventoryGear::shared().clear();
    }
}

TEST_F(BattleLayers, AGearThatStacksNeedsNoFreePlace) {
    // Full: the first award's three gears stay on the layer.
    InventoryGear& inventory = InventoryGear::shared();
    ASSERT_TRUE(inventory.add("critvalue", 1));
    inventory.capacityAdd(1 - inventory.capacity());
    UserData::shared().write(VictoryMenu::kAwardCounterKey, 0);
    IntrusivePtr<VictoryMenu> result = VictoryMenu::create(true, 0, 0);
    ASSERT_EQ(result->getAward().size(), 3u);
    EXPECT_FALSE(result->isSpaceExist());
    // An idle rate gear of level 3 to stack onto, and room for two: the two others fit.
    ASSERT_TRUE(inventory.add("rate", 3));
    // This sets the capacity to the reserved space plus 1. The rate gear can stack, but the two
    // radius gears need a place each, so one free place is still one short.
    inventory.capacityAdd(inventory.reservedSpace() + 1 - inventory.capacity());
    EXPECT_FALSE(result->isSpaceExist()) << "room for one";
    inventory.capacityAdd(1);
    EXPECT_TRUE(result->isSpaceExist());
    EXPECT_TRUE(result->gearPrepare());
    EXPECT_TRUE(result->getAward().empty()) << "all three went in";
}

}  // namespace
