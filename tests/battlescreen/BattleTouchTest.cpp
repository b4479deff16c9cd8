// Touches on the battle screen: taps against scrolls, taps that must do nothing, the
// empty-touch mark, game speed, the hero's move orders and restarts in place.
#include "BattleScreenSupport.h"
#include "battle/Hero.h"
#include "battlescreen/HeroIcon.h"
#include "engine/ProgressTimer.h"
#include "battle/WaveGenerator.h"
#include "battlescreen/MenuCreateTower.h"
#include "battlescreen/MenuTower.h"
#include "battlescreen/TowerPlace.h"
#include "core/NodePath.h"
#include "engine/Touch.h"
#include "storage/UserData.h"

namespace {

using BattleTouches = BattleScreenTest;

// Only direct children of the layer are looked at. A mark is known by its node name alone, so a
// renamed mark would make every zero count in these tests pass without proving anything.
size_t emptyTouchMarks(GameLayer& layer) {
    size_t n = 0;
    // The comparison adds 1 for a mark and 0 for other children.
    for (bw::Node* child : layer.getChildren()) n += child->getName() == "emptytouch";
    return n;
}

TEST_F(BattleTouches, ATapAwayClosesTheMenuAndLeavesAMark) {
    start(1);
    TowerPlace* place = layer().getTowerPlaces().at(0).get();
    tapMap(place->getPosition());
    ASSERT_FALSE(layer().getMenuCreateTower()->isHidden());
    EXPECT_EQ(layer().getSelectedPlace(), place);
    // 40 frames at 1/60 s are about 0.67 s. That outlasts both the menu's opening, which holds
    // taps back, and the mark of the first tap, so the single mark counted below belongs to the
    // second tap.
    frames(40);
    tapScreen({683, 120});  // open ground
    EXPECT_TRUE(layer().getMenuCreateTower()->isHidden());
    EXPECT_EQ(layer().getSelectedPlace(), nullptr);
    EXPECT_EQ(emptyTouchMarks(layer()), 1u) << "the tap's mark (the first one has gone)";
    frames(40);
    EXPECT_EQ(emptyTouchMarks(layer()), 0u) << "the marks go away";
}

TEST_F(BattleTouches, AScrollOrAZoomIsNeverATap) {
    start(1);
    Scroller& scroller = *layer().getScroller();
    scroller.setScroll(2.0f, {683, 384});  // zoomed in: the map can be dragged
    frames(1);
    TowerPlace* place = layer().getTowerPlaces().at(0).get();
    // Taken after the zoom and a frame, because the same map point has another screen position at
    // another scale.
    const bw::Vec2 at = layer().mapToScreen(place->getPosition());
    const bw::Vec2 mapBefore = scroller.getScrollPosition();
    touchDown(at);
    // The finger goes 30, 60, 90 and then 120 to the right, with a frame after each move, and
    // lifts where the last move left it. The release itself therefore adds no movement.
    for (int i = 1; i <= 4; ++i) {
        touchMove(at + bw::Vec2(30.0f * i, 0));
        frames(1);
    }
    touchUp(at + bw::Vec2(120, 0));
    frames(1);
    EXPECT_NE(scroller.getScrollPosition(), mapBefore) << "the map moved";
    EXPECT_TRUE(layer().getMenuCreateTower()->isHidden());
    EXPECT_EQ(layer().getSelectedPlace(), nullptr);
    EXPECT_EQ(emptyTouchMarks(layer()), 0u);

    // The wheel zooms and selects nothing either.
    input().injectWheel(1, at);
    // The wheel turns at the place's old screen point. It is a separate input path from touches,
    // hence its own check that nothing gets selected.
    frames(1);
    EXPECT_EQ(layer().getSelectedPlace(), nullptr);
}

TEST_F(BattleTouches, APendingItemIsDroppedByAScrollAndPlacedByATap) {
    start(1);
    layer().getScroller()->setScroll(2.0f, {683, 384});
    frames(1);
    std::vector<std::string> told;
    // Stands in for the item box: it is called with an item's name when the item is used. It
    // writes to `told` by reference, so the list has to outlive the pending item.
    auto box = [&](const std::string& name) { told.push_back(name); };
    // The name is one the board does not know. That makes a refusal certain and leaves a log line,
    // which shows whether the board was asked at all.
    layer().createBonusItem(box, "nosuchitem", {500, 400});
    // A drag of the map drops the item unasked.
    touchDown({600, 300});
    // No frames run between these events, so the drag has to be recognised from the touches alone.
    for (int i = 1; i <= 4; ++i) touchMove({600.0f + 30 * i, 300});
    touchUp({720, 300});
    EXPECT_FALSE(layer().hasPendingItem());
    // A missing log line is the proof that the board was never asked, as opposed to asked and
    // refusing.
    EXPECT_FALSE(log.contains("bonus item [nosuchitem]"));
    // A second choice replaces the first; a tap hands it to the board, which refuses it here.
    layer().createBonusItem(box, "firstchoice", {500, 400});
    layer().createBonusItem(box, "nosuchitem", {500, 400});
    tapScreen({600, 300});
    EXPECT_TRUE(log.contains("bonus item [nosuchitem]"));
    EXPECT_FALSE(log.contains("bonus item [firstchoice]"));
    EXPECT_FALSE(layer().hasPendingItem());
    EXPECT_TRUE(told.empty()) << "a refused item is not taken from the box";
}

TEST_F(BattleTouches, TapsThatMustDoNothing) {
    // During the camera flight.
    scene = GameScene::create(1, GameMode::normal);
    bw::Director::instance().runWithScene(scene.get());
    // Ten frames leave the flight under way; the assertion after them guards that, since a tap
    // after the flight would select the place.
    frames(10);
    ASSERT_TRUE(layer().isCameraFlying());
    const bw::Vec2 place = layer().getTowerPlaces().at(0)->getPosition();
    tapMap(place);
    EXPECT_EQ(layer().getSelectedPlace(), nullptr);
    // The same place is used again below, so the flight has to be over first. Otherwise the
    // flight, and not the missing begin, could be what blocks the selection.
    for (int i = 0; i < 120 && !layer().isTouchNormal(); ++i) frames(1);
    ASSERT_TRUE(layer().isTouchNormal());

    // An end batch without a begin.
    IntrusivePtr<bw::Touch> stray = bw::make_intrusive<bw::Touch>(77, layer().mapToScreen(place));
    // Calls the handler directly, past the dispatcher, with an id that the fixture's finger
    // counter has not reached. The layer therefore has no begin to match it with.
    layer().onTouchesEnded({stray.get()});
    EXPECT_EQ(layer().getSelectedPlace(), nullptr);
    EXPECT_TRUE(layer().getMenuCreateTower()->isHidden());

    // Once the level is finished.
    FinishLevelParams lost;
    lost.livesLeft = 0;
    layer().onFinishGame(lost);
    tapMap(place);
    EXPECT_EQ(layer().getSelectedPlace(), nullptr);
    EXPECT_TRUE(layer().getMenuCreateTower()->isHidden());
    // The default of -1 tells a result that was never stored from a stored one; a finish with no
    // lives left stores 1.
    EXPECT_EQ(UserData::shared().get<int>("lastgameresult", -1), 1);
}

TEST_F(BattleTouches, TheSpeedButtonsSwitchTheClockAndShowTheOther) {
    start(1);
    // These paths start below the layer, unlike the screen driver's, which include the layer's own
    // name.
    bw::Node* fast = getNodeByPath(&layer(), "interface/menu/timefast");
    bw::Node* normal = getNodeByPath(&layer(), "interface/menu/timenorm");
    ASSERT_TRUE(fast && normal);
    ASSERT_TRUE(fast->isVisible());
    ASSERT_FALSE(normal->isVisible());
    // The tap goes to the middle of the button as drawn, so the switch is tested through real
    // touch handling and not by calling the button.
    tap(fast);
    EXPECT_FLOAT_EQ(bw::Director::instance().getScheduler().getTimeScale(), 2.0f);
    EXPECT_FALSE(fast->isVisible());
    EXPECT_TRUE(normal->isVisible());
    tap(normal);
    EXPECT_FLOAT_EQ(bw::Director::instance().getScheduler().getTimeScale(), 1.0f);
    EXPECT_TRUE(fast->isVisible());
}

TEST_F(BattleTouches, TheHeroTakesAMoveOrderInHeroMode) {
    start(1);
    auto* hero = dynamic_cast<Hero*>(board().getHero().get());
    ASSERT_TRUE(hero) << "the level has a base point and the package a hero";
    frames(5);
    // A tap on the hero himself is one way into hero mode; his icon, used further down, is the
    // other.
    tapMap(hero->getPosition());
    ASSERT_TRUE(layer().isTouchHero());
    // A drag beyond the limit is no order.
    const bw::Vec2 target = board().getCreepsRoutes().at(0).main.at(1).position;
    // Kept for both the drag and the later tap. The two begin at the same point, so only the
    // movement can make the difference between them.
    const bw::Vec2 screen = layer().mapToScreen(target);
    touchDown(screen);
    touchMove(screen + bw::Vec2(150, 0));
    touchUp(screen + bw::Vec2(150, 0));
    frames(1);
    EXPECT_TRUE(layer().isTouchHero());
    // Also shows that the hero's post is not already near the target; without this, the closeness
    // check after the tap could pass with no order given.
    EXPECT_GT(hero->getBasePosition().distance(target), 3.0f);
    tapScreen(screen);
    EXPECT_TRUE(layer().isTouchNormal()) << "the hero accepted the order";
    EXPECT_LT(hero->getBasePosition().distance(target), 3.0f) << "the tapped point is its new post";

    // The hero's button switches the mode both ways and follows its health.
    HeroIcon* icon = layer().getHeroIcon();
    ASSERT_TRUE(icon);
    ASSERT_TRUE(icon->isVisible());
    EXPECT_EQ(icon->getHero(), hero);
    tap(icon);
    EXPECT_TRUE(layer().isTouchHero());
    tap(icon);
    EXPECT_TRUE(layer().isTouchNormal());
    auto* bar = dynamic_cast<bw::ProgressTimer*>(icon->getChildByName("progress"));
    ASSERT_TRUE(bar);
    // Full health is the default times the rate, so a quarter of that product has to read as 25
    // percent. Leaving the rate out would give a wrong share for any rate other than 1.
    hero->setCurrentHealth(hero->getDefaultHealth() * hero->getRate() / 4);
    // No frame runs between the change and this read, so the bar has to follow the health at once
    // and not on the next update.
    EXPECT_NEAR(bar->getPercentage(), 25, 0.5f);
}

TEST_F(BattleTouches, ARestartInPlaceLeavesNothingOfTheOldBattle) {
    start(1);
    auto& counters = ScoreCounter::shared();
    // Counts whatever outlives a layer: dispatcher listeners and the observers of gold, lives and
    // waves. An old layer that failed to unsubscribe would show up as a higher number.
    auto listenersNow = [&] {
        return std::vector<size_t>{input().getListenerCount(), counters.observer(ScoreCounter::kBattleGold).size(),
                                   counters.observer(ScoreCounter::kLives).size(),
                                   WaveGenerator::shared().observer().size()};
    };
    // The baseline is a fresh battle with no menu open, the same state each restart is compared
    // in.
    const std::vector<size_t> first = listenersNow();
    const size_t places = layer().getTowerPlaces().size();
    // Three rounds, each measured against the first battle, also catch leftovers that pile up from
    // one restart to the next.
    for (int round = 0; round < 3; ++round) {
        // Some of the battle going on: a tower, an open menu listening to the gold.
        layer().setSelectedTowerPlaces(layer().getTowerPlaces().at(0).get());
        // The call takes only the tower's name, so the place has to be selected beforehand.
        ASSERT_NE(board().createTower("arrow"), nullptr);
        // The second place, because the first now holds a tower and the build menu is wanted.
        tapMap(layer().getTowerPlaces().at(1)->getPosition());
        ASSERT_FALSE(layer().getMenuCreateTower()->isHidden());
        // Kept only to compare addresses; it must not be dereferenced after the restart.
        GameLayer* old = &layer();
        scene->restartLevel();
        ASSERT_NE(&layer(), old);
        EXPECT_EQ(GameLayer::getInstance(), &layer());
        for (int i = 0; i < 240 && !layer().isTouchNormal(); ++i) frames(1);
        EXPECT_EQ(listenersNow(), first) << "round " << round;
        EXPECT_EQ(layer().getTowerPlaces().size(), places) << "round " << round;
        EXPECT_EQ(board().units().size(), 1u) << "only the hero, round " << round;
        EXPECT_EQ(board().getMoneyLevel(), 420) << "the level's gold again, round " << round;
    }
    // The fresh battle plays.
    tapMap(layer().getTowerPlaces().at(0)->getPosition());
    EXPECT_FALSE(layer().getMenuCreateTower()->isHidden());
}

}  // namespace
