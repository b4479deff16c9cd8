// The scroll menu: pressing versus dragging, releases that fire nothing, snapping to the
// grid and its far limit, scrolling by cells, the grid layout, clipping, and building one
// from a description.
#include <string>
#include <vector>

#include "SceneTestSupport.h"
#include "core/NodePath.h"
#include "engine/Renderer.h"
#include "scenes/ScrollMenu.h"

namespace {

// Drives a menu of items with synthetic touches sent through the director's event dispatcher, and
// checks which items fire and where the content comes to rest. A test builds a menu, hands it to
// show() so that it sits in a running scene, and then feeds it touches; the items of a row()
// append their index to `fired`, which is the only record of a press. The scroll position takes
// its new value at once, while the items ease towards it, so tests read the position first and the
// items after a step of 0.25. Several tests loop over cases in one fixture and must clear `fired`
// between them.
class ScrollMenuTest : public SceneTest {
protected:
    // A 300 x 100 window over a row of `count` 100-unit cells; the first cell at x 0..100.
    IntrusivePtr<ScrollMenu> row(int count, bool scroll) {
        auto menu = bw::make_intrusive<ScrollMenu>();
        menu->init();
        menu->setScissorRect(bw::Rect(0, 0, 300, 100));
        // A cell height of zero keeps every item's centre on the start line: the centre is the
        // start plus half a cell, so item 0 sits at 0 + 50, 50 + 0.
        menu->setGrisSize(bw::Size(100, 0));
        menu->setAllowScrollByY(false);
        menu->setAlignedStartPosition(bw::Vec2(0, 50));  // the row spans y 0..100
        menu->setScrollEnabled(scroll);
        for (int i = 0; i < count; ++i) {
            // The index is captured by value because the callback runs long after the loop; `this`
            // is captured too, so a menu must not be pressed once the fixture is gone.
            mlMenuItem* item = menu->push("images/plain.png", [this, i](bw::Ref*) { fired.push_back(i); });
            // The size is set by hand so that the touch area is exactly one cell, whatever the
            // picture measures.
            item->setContentSize(bw::Size(100, 100));
            item->setSound("");
        }
        // More columns than any test has items, so everything stays in one row.
        menu->align(99);
        return menu;
    }
    void show(ScrollMenu* menu) {
        // Cases in a loop each show a menu of their own. Resetting first drops the scene of the
        // previous case, so that its menu does not take the touches meant for this one.
        bw::Director::instance().reset();
        scene = run(menu);
    }
    static bw::EventDispatcher& input() { return bw::Director::instance().getEventDispatcher(); }
    // All three helpers use touch id 1, so down, move and up belong to one finger.
    static void down(float x, float y = 50) { input().injectTouchesBegan({{1, {x, y}}}); }
    static void move(float x, float y = 50) { input().injectTouchesMoved({{1, {x, y}}}); }
    static void up(float x, float y = 50) { input().injectTouchesEnded({{1, {x, y}}}); }
    // Drags the finger from x0 to x1 in moves of at most 30 units, then lifts it.
    static void drag(float x0, float x1) {
        down(x0);
        const float dir = x1 < x0 ? -1.0f : 1.0f;
        // The last move assigns x1 itself instead of adding to x, so the comparison of floats is
        // sure to end the loop. From 200 to 140 the moves are 170 and 140.
        for (float x = x0; x != x1;) {
            x = std::abs(x1 - x) > 30 ? x + dir * 30 : x1;
            move(x);
        }
        up(x1);
    }

    std::vector<int> fired;
    IntrusivePtr<bw::Scene> scene;
};

// With scrolling on, the limit lies between 24 and 26 units; with scrolling off, 45 units still
// press. The finger returns to 150 before it lifts, so the release is on the pressed item in each
// case, and a drag once begun is not forgotten by coming back.
TEST_F(ScrollMenuTest, AWiggleUnderTheDragThresholdStillPresses) {
    struct Case {
        bool scroll;
        float wiggle;
        bool fires;
    } cases[] = {{true, 24, true}, {true, 26, false}, {false, 45, true}};
    for (const Case& c : cases) {
        auto menu = row(3, c.scroll);
        show(menu.get());
        fired.clear();
        down(150);
        // Even the longest wiggle ends at 195, inside item 1 (100..200), so leaving the item
        // cannot be what cancels the press.
        move(150 + c.wiggle);
        move(150);
        up(150);
        EXPECT_EQ(fired, c.fires ? std::vector<int>{1} : std::vector<int>{}) << c.scroll << " " << c.wiggle;
        EXPECT_FALSE(menu->isScrolling());
        EXPECT_FALSE(menu->getSelectedItem());
    }
}

TEST_F(ScrollMenuTest, OnlyAReleaseOnThePressedItemFires) {
    struct Case {
        float press, release;
        std::vector<int> fired;
    } cases[] = {
        {150, 150, {1}},
        {150, 170, {1}},  // moved within the item
        {90, 110, {}},    // onto another item (under the drag threshold)
        {250, 290, {}},   // onto empty window space beyond the last item
        {290, 270, {}},   // pressed on nothing, released on an item
        {290, 295, {}},   // pressed and released on nothing
    };
    for (const Case& c : cases) {
        auto menu = row(3, true);
        // Narrowed after align(), so the item keeps its centre at 250 and gives up 20 units on
        // either side.
        menu->getItem(2)->setContentSize(bw::Size(60, 100));  // x 220..280; 280..300 is empty
        show(menu.get());
        fired.clear();
        down(c.press);
        move(c.release);
        up(c.release);
        EXPECT_EQ(fired, c.fired) << c.press << " -> " << c.release;
        EXPECT_FALSE(menu->getSelectedItem());
    }
}

// The position runs from 0 down to the window width less the content width: 300 - 450 = -150, or
// 300 - 430 = -130. Between those ends a release goes to the nearest multiple of 100, so -60
// becomes -100 and -40 becomes 0. At the far end the position stays put, since rounding -130 to
// -100 would hide the last 30 units for good.
TEST_F(ScrollMenuTest, AReleaseSnapsToTheNearestCellButKeepsTheFarLimit) {
    struct Case {
        float content;  // width of the content in the 300-wide window
        float dragBy;
        float whileDragging;
        float snapped;
    } cases[] = {
        {450, -60, -60, -100}, {450, -40, -40, 0}, {450, -140, -140, -100},
        {450, -200, -150, -150},  // clamped at the far edge
        {430, -140, -130, -130},  // the far limit is off the grid and is kept
        {450, 50, 0, 0},
    };
    for (const Case& c : cases) {
        auto menu = row(5, true);
        // Replaces the size that align() worked out, so that the far edge can fall between two
        // cells.
        menu->setContentSize(bw::Size(c.content, 100));
        show(menu.get());
        down(200);
        // Moves like drag() but without lifting, because the position has to be read while the
        // finger is still down.
        for (float x = 200; x != 200 + c.dragBy;) {
            x = std::abs(200 + c.dragBy - x) > 30 ? x + (c.dragBy < 0 ? -30 : 30) : 200 + c.dragBy;
            move(x);
        }
        // The whole travel counts, including the part before the drag was recognised: a drag of
        // -60 gives -60.
        EXPECT_FLOAT_EQ(menu->getScrollPosition().x, c.whileDragging) << c.content << " " << c.dragBy;
        EXPECT_FLOAT_EQ(menu->getItem(0)->getPositionX(), 50 + c.whileDragging) << "the items follow the finger";
        up(200 + c.dragBy);
        EXPECT_FLOAT_EQ(menu->getScrollPosition().x, c.snapped) << c.content << " " << c.dragBy;
        step(0.25f);
        EXPECT_NEAR(menu->getItem(0)->getPositionX(), 50 + c.snapped, 1e-3) << "after the eased snap";
        EXPECT_TRUE(fired.empty());
    }
}

// The clamped end is off the grid, and stepping back from it returns to the grid: from -150 one
// cell back is -100, not -50. A step past either end changes nothing more.
TEST_F(ScrollMenuTest, ScrollingByCellsIsEasedAndClampedAtTheEnds) {
    auto menu = row(5, true);
    menu->setContentSize(bw::Size(450, 100));
    show(menu.get());
    struct Step {
        int dx;
        float position;
    } steps[] = {{-1, -100}, {-1, -150}, {1, -100}, {1, 0}, {1, 0}};
    for (const Step& s : steps) {
        const float before = menu->getItem(0)->getPositionX();
        menu->scroll(s.dx, 0);
        EXPECT_FLOAT_EQ(menu->getScrollPosition().x, s.position);
        // Only the target has changed so far; the items set out on the next step.
        EXPECT_FLOAT_EQ(menu->getItem(0)->getPositionX(), before) << "nothing jumps";
        step(0.25f);
        EXPECT_NEAR(menu->getItem(0)->getPositionX(), 50 + s.position, 1e-3);
    }
}

// The same drag is made twice, so the second one shows that the lock alone held back the first.
// Its -60 units then snap to -100.
TEST_F(ScrollMenuTest, ALockedMenuNeitherDragsNorSnaps) {
    auto menu = row(5, true);
    menu->setContentSize(bw::Size(450, 100));
    show(menu.get());
    menu->scrollLock();
    drag(200, 140);
    step(0.25f);
    EXPECT_EQ(menu->getScrollPosition(), bw::Vec2(0, 0));
    EXPECT_FLOAT_EQ(menu->getItem(0)->getPositionX(), 50);
    menu->scrollUnLock();
    drag(200, 140);
    step(0.25f);
    EXPECT_FLOAT_EQ(menu->getScrollPosition().x, -100);
}

TEST_F(ScrollMenuTest, ADiagonalDragOnAVerticalListLeavesTheColumnsInPlace) {
    auto menu = bw::make_intrusive<ScrollMenu>();
    menu->init();
    menu->setScissorRect(bw::Rect(0, 0, 300, 200));
    menu->setScrollEnabled(true);
    menu->setAllowScrollByX(false);
    menu->setGrisSize(bw::Size(200, 100));
    for (int i = 0; i < 8; ++i) menu->push("images/plain.png", nullptr)->setContentSize(bw::Size(200, 100));
    // Eight items in two columns make four rows, 400 x 400 in a 300 x 200 window, so there is room
    // to scroll on both axes and only the disallowed X holds the columns.
    menu->align(2);  // 400 wide: wider than the window, though it only scrolls vertically
    show(menu.get());
    down(150, 150);
    for (int i = 1; i <= 4; ++i) move(150 - 20.0f * i, 150 - 20.0f * i);
    up(70, 70);
    // Without this the check on x would also pass for a menu that ignored the drag altogether.
    ASSERT_LT(menu->getScrollPosition().y, 0) << "the list did scroll";
    step(0.25f);
    EXPECT_EQ(menu->getScrollPosition().x, 0) << "the position follows only the axis that scrolls";
    menu->align();
    EXPECT_EQ(menu->getItem(0)->getPositionX(), 100);
}

// An item's centre is the start plus half a cell plus whole cells. Item 0 is at 10 + 50, 5 - 40 =
// 60, -35, and item 3 opens the second row 80 lower at -115, since the negative cell height makes
// rows run downwards.
TEST_F(ScrollMenuTest, AlignLaysRowsOutOnTheGridAndRefusesZeroColumns) {
    auto menu = bw::make_intrusive<ScrollMenu>();
    menu->init();
    for (int i = 0; i < 7; ++i) menu->push("images/plain.png", nullptr)->setContentSize(bw::Size(100, 80));
    menu->setGrisSize(bw::Size(100, -80));
    menu->setAlignedStartPosition(bw::Vec2(10, 5));
    menu->align(3);
    struct Case {
        size_t index;
        bw::Vec2 position;
    } cases[] = {{0, {60, -35}}, {1, {160, -35}}, {2, {260, -35}}, {3, {60, -115}}, {6, {60, -195}}};
    for (const Case& c : cases) EXPECT_EQ(menu->getItem(c.index)->getPosition(), c.position) << c.index;
    // The width runs from the origin to the right edge of the third column, 260 + 50 = 310. The
    // height runs from the bottom of item 6, -195 - 40 = -235, up to 5.
    EXPECT_EQ(menu->getContentSize(), bw::Size(310, 240)) << "the extent of every item from the origin";

    bw::LogCapture log;
    menu->align(0);
    EXPECT_TRUE(log.contains("[0]"));
    EXPECT_EQ(menu->getAlignedColums(), 3);
    // Item 3 is the telling one: with any column count other than 3 it would not open the second
    // row.
    EXPECT_EQ(menu->getItem(3)->getPosition(), bw::Vec2(60, -115)) << "the layout is kept";
}

TEST_F(ScrollMenuTest, TheWindowClipsTheItemsButNotTheChildrenOutsideIt) {
    auto menu = row(1, false);
    menu->setPosition(5, 7);
    menu->setScissorRect(bw::Rect(10, 20, 300, 100));
    menu->setScissorEnabled(true);
    auto outside = bw::Sprite::create("images/plain.png");
    menu->addChildNotScissor(outside.get());
    EXPECT_EQ(outside->getParent(), menu.get());
    EXPECT_EQ(menu->getItem(0)->getParent(), menu->getContainer());
    show(menu.get());

    bw::RecordingRenderer renderer;
    renderer.render(*scene);
    // Counts the clips open at each draw command, so a picture's depth tells whether it is
    // clipped.
    int depth = 0;
    bool sawPush = false;
    for (const bw::DrawCommand& command : renderer.commands()) {
        if (command.type == bw::DrawCommandType::PushClip) {
            ++depth;
            sawPush = true;
            // The clip is in scene coordinates: the menu's 5, 7 plus the rectangle's 10, 20.
            EXPECT_EQ(command.clip.origin, bw::Vec2(15, 27));
            EXPECT_EQ(command.clip.size, bw::Size(300, 100));
        } else if (command.type == bw::DrawCommandType::PopClip) {
            --depth;
        } else {
            const bool ofOutside = command.quad.nodeId == outside->id();
            EXPECT_EQ(depth, ofOutside ? 0 : 1) << (ofOutside ? "the outside child" : "an item picture");
        }
    }
    // Guards against a pass in which nothing was clipped or drawn at all.
    EXPECT_TRUE(sawPush);
    EXPECT_EQ(depth, 0);
}

TEST_F(ScrollMenuTest, ADescriptionBuildsItemsNonClippedChildrenAndTheLayout) {
    auto node = build(R"(<m type="scrollmenu" gridsize="100x0" cols="2" scrollenabled="yes" allowscrollbyy="no"
        scissorrect="0x0,200x100" scissorenabled="yes" alignstartpos="0x0">
        <items>
          <play imageN="images/plain.png" name="play" text="Play" scale_effect="no" sound="" delayonactivate="0.5"/>
          <quit imageN="images::button.png" name="quit"/>
          <again name="play" imageS="images::button.png"/>
        </items>
        <children_nonscissor><node type="sprite" name="frame" image="images/plain.png"/></children_nonscissor>
    </m>)");
    auto* menu = dynamic_cast<ScrollMenu*>(node.get());
    ASSERT_TRUE(menu);
    // Items are matched by their name attribute, not by their tag: `again` carries the name
    // "play", so it changes the selected picture of the first item and leaves its text and other
    // settings alone.
    ASSERT_EQ(menu->getItemsCount(), 2u) << "an item named again is modified, not added";
    mlMenuItem* play = menu->getItemByName("play");
    ASSERT_TRUE(play);
    EXPECT_EQ(play->getImageSelected(), "images::button.png");
    EXPECT_EQ(play->getText(), "Play");
    EXPECT_FALSE(play->getScaleEffect());
    EXPECT_EQ(play->getSound(), "");
    EXPECT_FLOAT_EQ(play->getDelayOnActivate(), 0.5f);
    EXPECT_EQ(menu->getItem(1)->getPosition(), bw::Vec2(150, 0)) << "aligned in two columns";
    EXPECT_TRUE(menu->isScrollEnabled());
    EXPECT_TRUE(menu->isScissorEnabled());
    EXPECT_FALSE(menu->getAllowScrollByY());
    EXPECT_EQ(menu->getContainer()->getContentSize(), bw::Size(200, 100));
    // The item's parent is the inner container, yet the path does not have to mention it.
    EXPECT_EQ(getNodeByPath(menu, "quit"), menu->getItem(1)) << "paths reach the items";
    bw::Node* frame = getNodeByPath(menu, "frame");
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->getParent(), menu);

    ASSERT_TRUE(xmlLoader::setProperty(menu, "enabled", "no"));
    EXPECT_FALSE(menu->isTouchEnabled());
}

}  // namespace
