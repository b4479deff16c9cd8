// The campaign map's parts: flags by progress, locked levels, the launch layer's modes,
// the wallet panel, the quest window's buttons, and that neither the map nor the launch
// layer leaves a listener behind when it goes.
#include <gtest/gtest.h>

#include <ostream>

#include "battle/LevelParams.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"
#include "factory/Factory.h"
#include "lang/Language.h"
#include "battlescreen/Tutorial.h"
#include "battlescreen/TutorialManager.h"
#include "progression/LaunchGameLayer.h"
#include "progression/LevelLoadingScene.h"
#include "progression/MapPath.h"
#include "progression/QuestIcon.h"
#include "progression/ScoreLayer.h"
#include "progression/ScreenHooks.h"
#include "scenes/DialogConfirm.h"
#include "MapScreenSupport.h"

namespace {

// Listener counts of the shared objects the map's parts can register with, taken at one moment.
// Comparing two of them compares the six numbers, so a leak in one place is not hidden by the
// others.
struct Listeners {
    size_t language, gold, fuel, timer, quests, input;
    bool operator==(const Listeners&) const = default;
};

// Lets a failed comparison print the counts by name. It has to stay in the namespace of
// `Listeners` for the test library to find it.
std::ostream& operator<<(std::ostream& os, const Listeners& l) {
    return os << "language " << l.language << ", gold " << l.gold << ", fuel " << l.fuel << ", timer " << l.timer
              << ", quests " << l.quests << ", input " << l.input;
}

Listeners countListeners() {
    ScoreCounter& wallet = ScoreCounter::shared();
    // The values are matched to the fields by position and share one type, so a changed order
    // would still compile and quietly mix up the counts. Keep it the same as in the struct.
    return {Language::shared().observer.size(),
            wallet.observer(ScoreCounter::kGold).size(),
            wallet.observer(ScoreCounter::kFuel).size(),
            wallet.observer(ScoreCounter::kFuelTimer).size(),
            QuestManager::shared().observer.size(),
            bw::Director::instance().getEventDispatcher().getListenerCount()};
}

TEST(MapListeners, ATenthVisitHoldsAsManyListenersAsTheFirst) {
    MapScreenFixture f;
    std::vector<Listeners> seen;
    for (int visit = 0; visit < 10; ++visit) {
        auto map = MapScene::create();
        ASSERT_TRUE(map);
        bw::Director::instance().replaceScene(map.get());
        // Drops the test's own reference. Otherwise it would keep the map and its listeners alive
        // past the point where the next visit replaces it.
        map = nullptr;
        // Frames for the director to switch scenes and let the previous map go before anything is
        // tapped or counted.
        f.driver.frames(2);
        // The launch layer and the quest window come and go on every visit.
        ASSERT_TRUE(f.driver.tap(MapScreenFixture::flag(0)));
        f.driver.advance(0.3f);
        ASSERT_TRUE(f.driver.tap("launchgame/menu/close"));
        f.driver.advance(0.3f);
        ASSERT_TRUE(f.driver.tap("maplayer/questsmenu/firstwin"));
        f.driver.advance(0.3f);
        ASSERT_TRUE(f.driver.tap("questwindow/menu/close"));
        f.driver.advance(0.3f);
        // The count must be taken with the windows closed, as an open one could hold listeners of
        // its own.
        ASSERT_FALSE(f.driver.find("launchgame"));
        seen.push_back(countListeners());
    }
    // Guards against an empty success: if nothing ever listened, the equal counts below would
    // prove nothing.
    EXPECT_GE(seen.front().gold, 1u) << "the wallet panel listens while the map shows";
    EXPECT_GE(seen.front().quests, 1u);
    // One listener left behind per visit would make the tenth count 9 higher than the first.
    EXPECT_EQ(seen.back(), seen.front());
    // An empty scene takes the map's place, so wallet and quest listeners must drop to zero and
    // not merely stay constant.
    bw::Director::instance().replaceScene(bw::Scene::create().get());
    f.driver.frames(2);
    const Listeners gone = countListeners();
    EXPECT_EQ(gone.gold, 0u);
    EXPECT_EQ(gone.quests, 0u);
}

TEST(MapLaunch, StillLaunchesWhenTheLayerIsRemovedAtOnce) {
    MapScreenFixture f;
    ASSERT_TRUE(f.showMap());
    ASSERT_TRUE(f.driver.tap(MapScreenFixture::flag(0)));
    f.driver.advance(0.3f);
    // An owning pointer, so the layer survives its removal from the map until the test lets it go.
    IntrusivePtr<LaunchGameLayer> launch(dynamic_cast<LaunchGameLayer*>(f.driver.find("launchgame")));
    ASSERT_TRUE(launch);
    launch->launch();
    launch->launch();  // a second press
    launch->removeFromParent();
    // From here the test no longer holds the layer, so the launch already begun has to finish
    // without help from this reference.
    launch = nullptr;
    int loadings = 0;
    for (int i = 0; i < 120; ++i) {
        if (dynamic_cast<LevelLoadingScene*>(f.driver.scene())) ++loadings;
        // Stops once the battle runs. The check after the loop also accepts the loading screen, as
        // 120 frames need not be enough to get through it.
        if (dynamic_cast<GameScene*>(f.driver.scene())) break;
        f.driver.frames(1);
    }
    EXPECT_TRUE(dynamic_cast<LevelLoadingScene*>(f.driver.scene()) || dynamic_cast<GameScene*>(f.driver.scene()));
    // 0 is normal mode, the one a fresh profile launches in.
    EXPECT_EQ(f.store().level_getLastLaunchMode(), 0);
}

TEST(MapLaunch, TheMapTakesNoSecondLaunchWhileHandingOver) {
    MapScreenFixture f;
    // With two levels passed, level 1 is open as well. A refusal below therefore comes from the
    // hand-over in progress and not from a lock.
    f.store().level_setCountPassed(2);
    MapScene* map = f.showMap();
    ASSERT_TRUE(map);
    // Keeps the map usable by the test even if the director lets it go during the hand-over.
    IntrusivePtr<MapScene> keep(map);
    ASSERT_TRUE(f.driver.tap(MapScreenFixture::flag(0)));
    f.driver.advance(0.3f);
    auto* launch = dynamic_cast<LaunchGameLayer*>(f.driver.find("launchgame"));
    ASSERT_TRUE(launch);
    launch->launch();
    launch->removeFromParent();  // gone at once: the map is on top again
    EXPECT_FALSE(map->getMapLayer()->getFlagsMenu()->isEnabled());
    // Calls the command directly, since the disabled menu would swallow a tap and the command's
    // own refusal would go untested.
    map->getMapLayer()->cb_game(nullptr, 1, false);
    EXPECT_EQ(map->getGroups().size(), 1u) << "no second launch layer";
    GameScene* game = f.stepUntil<GameScene>(30);
    ASSERT_TRUE(game);
    // The first launch wins: level 0 is played, not the level 1 asked for afterwards.
    EXPECT_EQ(game->getLevelIndex(), 0);
}

// One row: the stars stored for each mode, the mode used last (0 normal, 1 hard), and what the
// launch layer must show for them.
struct LaunchCase {
    const char* name;
    int normalStars, hardStars, lastMode;
    GameMode mode;
    bool modeButton;
    int starsShown;
    const char* modeText;
};

void PrintTo(const LaunchCase& c, std::ostream* os) { *os << c.name; }

class MapLaunchModes : public ::testing::TestWithParam<LaunchCase> {};

TEST_P(MapLaunchModes, OpenInTheModeTheStarsAllow) {
    const LaunchCase& c = GetParam();
    MapScreenFixture f;
    // In the store the level index comes first, then the mode: 0 for normal, 1 for hard.
    f.store().level_setScoresByIndex(2, 0, c.normalStars);
    f.store().level_setScoresByIndex(2, 1, c.hardStars);
    f.store().level_setLastLaunchMode(c.lastMode);
    // The layer is created and shown without a map, so the store alone decides what it opens with.
    auto launch = LaunchGameLayer::create(2);
    ASSERT_TRUE(launch);
    f.driver.show(launch.get());
    EXPECT_EQ(launch->getMode(), c.mode);
    auto* button = dynamic_cast<bw::MenuItem*>(launch->getChildByPath("menu/mode"));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->isEnabled(), c.modeButton);
    // The stars belong to the mode that opened. With 3 normal stars and 1 hard star, hard mode
    // shows one star.
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(launch->getChildByPath("stars/" + std::to_string(k))->isVisible(), k <= c.starsShown) << k;
    // The label sits under "normal" in the description but carries the name of whichever mode is
    // chosen.
    auto* text = dynamic_cast<bw::Label*>(launch->getChildByPath("menu/mode/normal/text"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->getString(), c.modeText);
    // The award shown is the one for three stars in the chosen mode, whatever the player has won
    // so far.
    EXPECT_EQ(dynamic_cast<bw::Label*>(launch->getChildByPath("award"))->getString(),
              "@" + std::to_string(LevelParams::shared().getAwardGold(2, 3, c.mode == GameMode::hard)));
    // Levels count from 0 inside the game and from 1 on screen, so index 2 reads "3".
    EXPECT_EQ(f.driver.text("launchgame/number"), "3") << "the level as the player counts";
}

// Hard mode needs all three normal stars. With two, the stored wish for hard is ignored and the
// button is disabled; with three, the last mode is kept and the button works.
INSTANTIATE_TEST_SUITE_P(
    Stars, MapLaunchModes,
    ::testing::Values(LaunchCase{"TwoStarsForceNormal", 2, 2, 1, GameMode::normal, false, 2, "Normal"},
                      LaunchCase{"ThreeStarsKeepHard", 3, 1, 1, GameMode::hard, true, 1, "Hard"},
                      LaunchCase{"ThreeStarsLastNormal", 3, 0, 0, GameMode::normal, true, 3, "Normal"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MapLaunch, TheModeButtonSwitchesBetweenNormalAndHard) {
    MapScreenFixture f;
    // Three normal stars enable the button; without them the taps could not change the mode.
    f.store().level_setScoresByIndex(0, 0, 3);
    auto launch = LaunchGameLayer::create(0);
    f.driver.show(launch.get());
    ASSERT_TRUE(f.driver.tap("launchgame/menu/mode"));
    EXPECT_EQ(launch->getMode(), GameMode::hard);
    EXPECT_EQ(f.driver.text("launchgame/menu/mode/normal/text"), "Hard");
    ASSERT_TRUE(f.driver.tap("launchgame/menu/mode"));
    EXPECT_EQ(launch->getMode(), GameMode::normal);
}

// One row: whether the level is completed, its stars in each mode, and the picture and number of
// stars its flag must show.
struct FlagCase {
    const char* name;
    bool complete;
    int normalStars, hardStars;
    const char* image;
    int starsVisible;
};

void PrintTo(const FlagCase& c, std::ostream* os) { *os << c.name; }

class MapFlags : public ::testing::TestWithParam<FlagCase> {};

// A flag adds up the stars of both modes. 2 + 1 = 3 still gives the plain "done" picture, while 3
// + 1 = 4 gives the gold one and a fourth star.
TEST_P(MapFlags, ShowProgressAndStarsOverBothModes) {
    const FlagCase& c = GetParam();
    MapScreenFixture f;
    // Puts level 1 among those the player has reached, so its flag is not locked even in the row
    // where it is not completed.
    f.store().level_setCountPassed(3);
    if (c.complete) f.store().level_complite(1);
    f.store().level_setScoresByIndex(1, 0, c.normalStars);
    f.store().level_setScoresByIndex(1, 1, c.hardStars);
    ASSERT_TRUE(f.showMap());
    EXPECT_EQ(f.flagImage(1), c.image);
    for (int k = 1; k <= 5; ++k) {
        bw::Node* star = f.driver.find(MapScreenFixture::flag(1) + "/star" + std::to_string(k));
        // A star that does not exist counts as hidden, so a flag may either leave out a star or
        // make it invisible.
        EXPECT_EQ(star && star->isVisible(), k <= c.starsVisible) << k;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Progress, MapFlags,
    ::testing::Values(FlagCase{"NotWonYet", false, 0, 0, "images/mapscene/flag_active.png", 0},
                      FlagCase{"ThreeInAll", true, 2, 1, "images/mapscene/flag_done.png", 3},
                      FlagCase{"FourInAll", true, 3, 1, "images/mapscene/flag_gold.png", 4},
                      FlagCase{"WonWithoutStars", true, 0, 0, "images/mapscene/flag_done.png", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A map description of the test's own: six campaign places, of which `available` may be
// launched, and a bonus place.
std::string mapWith(const std::string& available) {
    // `available` is a whole attribute, such as availabled="5", or empty to leave it out. It goes
    // into the tag unchanged.
    std::string xml = "<maplayer type=\"layerext\"><locations " + available + ">";
    // The places stand in a row 150 apart, from x = 100 for level 0 to x = 850 for level 5.
    for (int i = 0; i < 6; ++i) xml += "<l pos=\"" + std::to_string(100 + i * 150) + "x300\"/>";
    xml += "</locations><locations_add><l pos=\"500x600\"/></locations_add>";
    // The node named "map" is required: a description without it produces no map at all.
    xml += "<children><node type=\"sprite\" name=\"map\" image=\"images/mapscene/map.png\" center=\"0x0\"/></children></maplayer>";
    return xml;
}

struct LockCase {
    const char* name;
    const char* available;
    int passed;
    std::string press;  // a flag's level, or "game" for the map's own command
    int launched;       // the level the launch layer opens; -1: the locked dialog instead
};

void PrintTo(const LockCase& c, std::ostream* os) { *os << c.name; }

class MapLocks : public ::testing::TestWithParam<LockCase> {};

TEST_P(MapLocks, OnlyAvailableLevelsLaunch) {
    const LockCase& c = GetParam();
    MapScreenFixture f;
    // Written before the map is shown, because the locations are read when the map is created.
    f.write("ini/mapscene/layer.xml", mapWith(c.available));
    f.store().level_setCountPassed(c.passed);
    MapScene* map = f.showMap();
    ASSERT_TRUE(map);
    MapLayer& layer = *map->getMapLayer();
    // "game" is looked up as the map's buttons do it and picks the level itself. A number goes
    // straight to the flag's command, with 100 and above marked as bonus places.
    if (c.press == "game") layer.get_callback_by_description("game")(nullptr);
    else layer.cb_game(nullptr, std::stoi(c.press), std::stoi(c.press) >= 100);
    f.driver.advance(0.3f);
    auto* launch = dynamic_cast<LaunchGameLayer*>(f.driver.find("launchgame"));
    if (c.launched < 0) {
        EXPECT_FALSE(launch);
        EXPECT_TRUE(f.driver.find("dialog_level_locked"));
        // After a refusal the flags stay usable, so the player can pick another level.
        EXPECT_TRUE(layer.getFlagsMenu()->isEnabled());
    } else {
        ASSERT_TRUE(launch);
        EXPECT_EQ(launch->getLevelIndex(), c.launched);
        EXPECT_FALSE(layer.getFlagsMenu()->isEnabled()) << "while a launch layer is open";
    }
}

// The limit is a count while levels are indices, so 5 allows 0 to 4 and refuses 5. Bonus place 100
// opens even under a limit of 1. "game" opens the next level to win, 0 on a fresh profile, and the
// last one, 5, when all six are passed.
INSTANTIATE_TEST_SUITE_P(
    Levels, MapLocks,
    ::testing::Values(LockCase{"AllWithoutAvailabled", "", 6, "5", 5},
                      LockCase{"BeyondAvailabled", "availabled=\"5\"", 6, "5", -1},
                      LockCase{"WithinAvailabled", "availabled=\"5\"", 6, "4", 4},
                      LockCase{"BonusNeverRefused", "availabled=\"1\"", 6, "100", 100},
                      LockCase{"GameOnAFreshProfile", "availabled=\"5\"", 0, "game", 0},
                      LockCase{"GameWhenAllArePassed", "availabled=\"5\"", 6, "game", 5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MapFlags, TheNewPathAndFlagAnimateOnTheFirstVisitOnly) {
    MapScreenFixture f;
    f.store().level_setCountPassed(1);
    // Counts the dots that have at least one action running; each comparison adds 1 or 0.
    auto animatedDots = [](const MapScene& map) {
        size_t n = 0;
        for (const auto& dot : map.getMapLayer()->getPathDots()) n += dot->getNumberOfRunningActions() > 0;
        return n;
    };
    MapScene* first = f.showMap();
    ASSERT_TRUE(first);
    const MapLayer& layer = *first->getMapLayer();
    const auto& l = layer.getLocations();
    // The expected number comes from the same curve the map draws between places 0 and 1, so it
    // follows changes to the shipped positions.
    EXPECT_EQ(animatedDots(*first), buildPoints(l[0].pos, l[0].controlA, l[0].controlB, l[1].pos).size())
        << "only the path to the newest flag";
    bw::Node* newest = f.driver.find(MapScreenFixture::flag(1));
    ASSERT_TRUE(newest);
    EXPECT_GT(newest->getNumberOfRunningActions(), 0u);
    // The defaults passed here are the opposite of the expected values, so a key that was never
    // written fails the check.
    EXPECT_EQ(f.store().get<int>("map_level_1_pathshowed", 0), 1);
    EXPECT_FALSE(f.store().get<bool>("map_level_appearance1", true));
    EXPECT_FALSE(f.store().get<bool>("map_level_appearancepassed0", true));
    // A new map over the same store: only the saved marks can tell it that the path was already
    // shown. The references taken from the first map are not used after this.
    MapScene* second = f.showMap();
    ASSERT_TRUE(second);
    EXPECT_EQ(animatedDots(*second), 0u);
}

TEST(MapFlagsBonus, ABonusFlagWithoutDependenceStaysInactive) {
    MapScreenFixture f;
    f.write("ini/mapscene/layer.xml", mapWith(""));
    // Even with all six campaign levels passed, the bonus place stays locked, as its description
    // names nothing that would open it.
    f.store().level_setCountPassed(6);
    ASSERT_TRUE(f.showMap());
    EXPECT_EQ(f.flagImage(100), "images/mapscene/flag_locked.png");
}

TEST(MapSetUp, TheFactoryBuildsTheMapByName) {
    MapScreenFixture f;
    // `scene` keeps the map alive; the pointer below is borrowed from it.
    auto scene = Factory::shared().buildScene("map");
    auto* map = dynamic_cast<MapScene*>(scene.get());
    ASSERT_TRUE(map);
    EXPECT_TRUE(map->getMapLayer());
    EXPECT_EQ(map->getMapLayer()->getLocations().size(), 6u);
    EXPECT_EQ(map->getMapLayer()->getAvailableCount(), 6u) << "no availabled: every level";
}

TEST(MapSetUp, AMapWithoutItsPictureNodeIsNotUsed) {
    MapScreenFixture f;
    // Starts before the description is replaced, so the report made while creating the map is
    // caught.
    bw::LogCapture log;
    f.write("ini/mapscene/layer.xml", "<maplayer type=\"layerext\"><children/></maplayer>");
    // Creation returns null instead of a map with no picture to place its flags on.
    EXPECT_FALSE(MapScene::create());
    EXPECT_TRUE(log.contains("[map]"));
    // Leaving a battle then keeps the battle instead of showing nothing.
    auto game = GameScene::create(0, GameMode::normal);
    ASSERT_TRUE(game);
    f.driver.run(game.get());
    // `exit` cannot create a map here, since the broken description is still in place. The battle
    // must remain the running scene.
    game->exit();
    f.driver.frames(2);
    EXPECT_EQ(f.driver.scene(), game.get());
}

TEST(MapScroll, KeepsItsPositionAndZoomForTheNextVisit) {
    MapScreenFixture f;
    ASSERT_TRUE(f.showMap());
    // Drags 200 to the left, well beyond the 100 checked below, which leaves room for the start of
    // the gesture.
    f.driver.drag({900, 500}, {700, 400}, 8);
    f.driver.frames(2);
    const bw::Vec2 moved = f.map()->getMapLayer()->getScroller()->getScrollPosition();
    // The position is already in the store while the map still shows; nothing has to close it
    // first.
    EXPECT_NEAR(f.store().get<float>("map_position_x", 0), moved.x, 0.01);
    EXPECT_NEAR(f.store().get<float>("map_position_y", 0), moved.y, 0.01);
    EXPECT_LT(moved.x, -100) << "dragged left";
    // The new map is never run: it takes the saved position during creation.
    auto again = MapScene::create();
    EXPECT_NEAR(again->getMapLayer()->getScroller()->getScrollPosition().x, moved.x, 0.01);
}

TEST(MapWallet, ShowsTheTimeInMinutesAndSeconds) {
    // 125 s is 2 × 60 + 5. Zero parts are left out, so 120 gives "2m " with its trailing space and
    // 0 gives an empty text. Minutes do not roll over into hours: 3600 is "60m ".
    for (const auto& [seconds, text] : std::vector<std::pair<int, std::string>>{
             {125, "2m 5s"}, {120, "2m "}, {5, "5s"}, {0, ""}, {3600, "60m "}})
        EXPECT_EQ(ScoreLayer::timeText(seconds), text) << seconds;
}

TEST(MapWallet, FollowsTheWalletWhileItShows) {
    MapScreenFixture f;
    ASSERT_TRUE(f.showMap());
    ScoreCounter::shared().setMoney(ScoreCounter::kGold, 40, false);
    // Longer than the half second of counting, so the label rests at 40 before the next change
    // starts.
    f.driver.advance(0.6f);
    EXPECT_EQ(f.driver.text("scores/valuegold"), "@40");
    ScoreCounter::shared().addMoney(ScoreCounter::kGold, 60, false);
    ScoreCounter::shared().setMoney(ScoreCounter::kFuel, 7, false);
    ScoreCounter::shared().setMoney(ScoreCounter::kFuelTimer, 65, false);
    // Part of the way through the count from 40 to 100, so neither end value may show yet.
    f.driver.advance(0.2f);
    const std::string counting = f.driver.text("scores/valuegold");
    EXPECT_NE(counting, "@40");
    EXPECT_NE(counting, "@100") << "counts up over half a second";
    // Makes 0.7 s since the change, past the end of the count.
    f.driver.advance(0.5f);
    EXPECT_EQ(f.driver.text("scores/valuegold"), "@100");
    EXPECT_EQ(f.driver.text("scores/valuefuel"), "7");
    EXPECT_EQ(f.driver.text("scores/valuetime"), "1m 5s");
}

TEST(MapQuests, AnUnfinishedQuestExplainsWhyItsAwardIsLocked) {
    MapScreenFixture f;
    ASSERT_TRUE(f.showMap());
    // Makes sure the quest is unfinished, since a finished one would offer the award button
    // instead of the lock.
    ASSERT_FALSE(f.driver.visible("maplayer/questsmenu/firstwin/ready"));
    const int gold = ScoreCounter::shared().getMoney(ScoreCounter::kGold);
    ASSERT_TRUE(f.driver.tap("maplayer/questsmenu/firstwin"));
    f.driver.advance(0.3f);
    EXPECT_FALSE(f.driver.visible("questwindow/menu/award"));
    EXPECT_EQ(f.driver.text("questwindow/progress"), "0/1");
    // The lock is a button of its own: pressing it opens an explanation and must not touch the
    // wallet.
    ASSERT_TRUE(f.driver.tap("questwindow/menu/awardlock"));
    f.driver.advance(0.3f);
    EXPECT_TRUE(f.driver.find("dialog_awardlock"));
    EXPECT_EQ(ScoreCounter::shared().getMoney(ScoreCounter::kGold), gold);
}

TEST(MapQuests, AQuestWithoutItsWindowOpensNothingAndIsReported) {
    MapScreenFixture f;
    f.write("ini/quests/tree.xml", "<quests><list><quest name=\"nowindow\"/></list></quests>");
    f.write("ini/quests/nowindow.xml", "<quests><quest iconpath=\"ini/quests/icon.xml\" descpath=\"ini/quests/none.xml\"/></quests>");
    // Clears the quest set and the description cache, so the map builds its quests from the two
    // files just written.
    f.fresh();
    std::vector<std::string> reported;
    // The hook captures `reported` by reference, so it may be called only while this test's list
    // exists.
    screenHooks().statistic = [&](const std::string& event, const ParamCollection& p) {
        reported.push_back(event + " " + p.get("path"));
    };
    ASSERT_TRUE(f.showMap());
    ASSERT_TRUE(f.driver.tap("maplayer/questsmenu/nowindow"));
    f.driver.advance(0.3f);
    // Removes the hook before the list goes out of scope; screens in later tests would otherwise
    // call into a dead one.
    screenHooks().statistic = nullptr;
    auto* scene = f.map();
    ASSERT_TRUE(scene);
    // The map's own layer is the single group, so no empty window was left on top to block it.
    EXPECT_EQ(scene->getGroups().size(), 1u) << "nothing pushed";
    EXPECT_NE(std::find(reported.begin(), reported.end(), "error_filenotfound ini/quests/none.xml"), reported.end());
}

TEST(MapCommands, BackKeyAsksBeforeLeavingAndYesEnds) {
    MapScreenFixture f;
    ASSERT_TRUE(f.showMap());
    f.driver.back();
    f.driver.advance(0.3f);
    ASSERT_TRUE(f.driver.find("gameexit"));
    // The key by itself only opens the question; the director ends after "yes".
    EXPECT_FALSE(bw::Director::instance().isEnded());
    ASSERT_TRUE(f.driver.tap("gameexit/panel/menu/yes"));
    f.driver.advance(0.5f);
    EXPECT_TRUE(bw::Director::instance().isEnded());
}

TEST(MapCommands, ClearingTheProgressShowsAFreshMap) {
    MapScreenFixture f;
    f.store().level_setCountPassed(3);
    ASSERT_TRUE(f.showMap());
    MapScene* before = f.map();
    // The command is run by name with no sender, as it does not depend on which button was
    // pressed.
    f.map()->getMapLayer()->get_callback_by_description("clearud")(nullptr);
    f.driver.advance(0.3f);
    // Nothing is cleared before this confirmation.
    ASSERT_TRUE(f.driver.tap("clear_userdata/panel/menu/yes"));
    f.driver.advance(0.5f);
    ASSERT_TRUE(f.map());
    // `before` is used for its address alone, as the old map may be gone by now. A different
    // address shows that the map was rebuilt rather than refreshed.
    EXPECT_NE(f.map(), before);
    EXPECT_EQ(f.store().level_getCountPassed(), 0);
    EXPECT_EQ(f.flagImage(1), "images/mapscene/flag_locked.png");
}

TEST(MapCommands, LanguageButtonsSwitchTheTexts) {
    MapScreenFixture f;
    ASSERT_TRUE(f.showMap());
    ASSERT_TRUE(f.driver.tap("maplayer/menu/lang_de"));
    // The same map stays open, so its captions must follow the change of language on their own.
    // Switching back shows that they still hold their source text.
    EXPECT_EQ(f.driver.text("maplayer/menu/play/caption"), "Spielen");
    ASSERT_TRUE(f.driver.tap("maplayer/menu/lang_en"));
    EXPECT_EQ(f.driver.text("maplayer/menu/play/caption"), "Play");
}

}  // namespace

namespace {

// The gift counts as showing when it is the topmost layer; with no map running the answer is
// false.
bool dailyAwardShows(MapScreenFixture& f) {
    auto* map = f.map();
    return map && dynamic_cast<EveryDayAward*>(map->getTopLayer()) != nullptr;
}

// The daily gift waits for the map's lesson: with the lessons on, the first visit shows the
// lesson (on the tutorial event the map sends) and no gift, the next visit the gift; with
// the lessons off the gift comes at once, since that lesson never would.
TEST(MapDailyAward, ComesAfterTheMapLessonOrAtOnceWithTheLessonsOff) {
    MapScreenFixture f;
    // The fixture stores today's date here to hold the gift back. Zero undoes that, so the gift is
    // due.
    f.store().write(EveryDayAward::kKeyDay, 0);
    // The fixture switches the lessons off, so the key is set again, and the manager is recreated
    // afterwards to start from the new value.
    f.store().write(TutorialManager::kUseKey, true);
    TutorialManager::recreate();
    ASSERT_TRUE(f.showMap());
    f.driver.frames(3);
    EXPECT_FALSE(dailyAwardShows(f));
    auto* lesson = dynamic_cast<Tutorial*>(f.map()->getTopLayer());
    ASSERT_TRUE(lesson) << "the map's lesson opens on entering";
    EXPECT_EQ(lesson->getName(), "map_quest_1");
    f.driver.tap(bw::Vec2(683, 384));
    f.driver.frames(3);
    EXPECT_FALSE(dynamic_cast<Tutorial*>(f.map()->getTopLayer())) << "a tap closes it";
    // The second visit uses the same store, where the lesson has been seen, so nothing stands
    // before the gift any more.
    ASSERT_TRUE(f.showMap());
    f.driver.frames(3);
    EXPECT_TRUE(dailyAwardShows(f)) << "the next visit offers the gift";

    // `fresh()` turns the lessons off and marks today's gift as taken, which is why the day has to
    // be set back to zero again.
    f.fresh();
    f.store().write(EveryDayAward::kKeyDay, 0);
    ASSERT_TRUE(f.showMap());
    f.driver.frames(3);
    EXPECT_TRUE(dailyAwardShows(f)) << "with the lessons off the gift comes on the first visit";
}

}  // namespace
