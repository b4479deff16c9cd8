// The pan-and-zoom scroller: scale and position limits, taps versus scrolls, pinches,
// lifting one finger of a pinch, the wheel, and sizes or distances of zero.
#include <cmath>
#include <vector>

#include "SceneTestSupport.h"
#include "scenes/Scroller.h"

namespace {

// Checks the arithmetic and the gesture states of the scroller, mostly by handing touch batches
// straight to touchesBegan, touchesMoved and touchesEnded. The touch objects are kept for a whole
// gesture and moved in place, and a batch names only the fingers that changed, so the scroller has
// to remember the others. A gesture goes from idle to one or two fingers and back, and
// touchesEnded reports whether it was a scroll, which lets an owner tell it from a tap. Tests that
// pan start at -1000, -500 so that the limits leave room in every direction.
class ScrollerTest : public SceneTest {
protected:
    // A 1000 x 800 window over content of the given size, at scale 1 and position 0,0.
    IntrusivePtr<Scroller> scroller(const bw::Size& content, const bw::Size& window = {1000, 800}) {
        auto s = bw::make_intrusive<Scroller>();
        s->init();
        s->setVisibled(window);
        s->setContent(content);
        return s;
    }
    // A finger of a gesture; moved with `to`.
    IntrusivePtr<bw::Touch> finger(int id, float x, float y) { return bw::make_intrusive<bw::Touch>(id, bw::Vec2(x, y)); }
    static std::vector<bw::Touch*> batch(std::initializer_list<bw::Touch*> touches) { return touches; }
};

// The lower bound is the larger of window / content over the two axes: for 4000 x 2000 that is
// max(0.25, 0.4) = 0.4. An axis of zero size is left out of it. For 100 x 100 content the lower
// bound would be 10, above the maximum of 2, and 2 is the result.
TEST_F(ScrollerTest, TheScaleKeepsTheContentCoveringTheWindowUpToTheMaximum) {
    struct Case {
        bw::Size content;
        float maxScale;
        float requested;
        float expected;
    } cases[] = {
        {{4000, 2000}, 2, 0.1f, 0.4f},  // the taller ratio (800 / 2000) wins
        {{4000, 2000}, 2, 1.5f, 1.5f},
        {{4000, 2000}, 2, 3, 2},
        {{4000, 2000}, 3, 3, 3},
        {{100, 100}, 2, 1, 2},     // the bounds cross: the maximum wins
        {{0, 0}, 2, 1, 1},         // no content sets no lower bound
        {{0, 2000}, 2, 0.1f, 0.4f},
    };
    for (const Case& c : cases) {
        auto s = scroller(c.content);
        s->setMaxScale(c.maxScale);
        EXPECT_FLOAT_EQ(s->fitScale(c.requested), c.expected) << c.content.width << " " << c.requested;
    }
}

TEST_F(ScrollerTest, ThePositionKeepsTheContentCoveringTheWindow) {
    auto s = scroller({4000, 2000});
    struct Case {
        bw::Vec2 requested, expected;
    } cases[] = {{{100, 50}, {0, 0}}, {{-500, -600}, {-500, -600}}, {{-5000, -5000}, {-3000, -1200}}};
    // At scale 1 the position lies between window - content, which is 1000 - 4000 = -3000 and 800
    // - 2000 = -1200, and 0. Beyond these an edge of the content would come inside the window.
    for (const Case& c : cases) EXPECT_EQ(s->fitPosition(c.requested), c.expected);
    // With window and content both zero the ratios would be 0 / 0, so this guards against a scale
    // that is not a number.
    auto empty = scroller({0, 0}, {0, 0});
    empty->setScroll(1.5f, {10, 10});
    EXPECT_EQ(empty->getScrollPosition(), bw::Vec2(0, 0));
    EXPECT_TRUE(std::isfinite(empty->getTargetScale()));
}

// The measure is the travel of one finger, or for a pinch the change in distance, whether it grows
// or shrinks: -45 brings the fingers from 200 to 155 apart and is still no scroll.
TEST_F(ScrollerTest, OnlyGesturesBeyondFiftyUnitsAreScrolls) {
    struct Case {
        bool pinch;
        float spread;  // one finger: how far it pans; pinch: how much the distance grows
        bool scrolled;
    } cases[] = {{false, 40, false}, {false, 60, true}, {true, 40, false}, {true, 60, true}, {true, -45, false}};
    for (const Case& c : cases) {
        auto s = scroller({4000, 2000});
        s->setScrollPosition({-1000, -500});
        auto a = finger(1, 400, 400);
        auto b = finger(2, 600, 400);
        EXPECT_FALSE(s->touchesBegan(batch({a.get()})));
        if (c.pinch) s->touchesBegan(batch({b.get()}));
        ASSERT_EQ(s->getState(), c.pinch ? Scroller::kTwoFingers : Scroller::kOneFinger);
        // The movement comes in quarters, so 60 units arrive as four moves of 15. None of them
        // passes the limit alone; the total has to be what counts.
        for (int i = 1; i <= 4; ++i) {
            a->moveTo({400 - c.spread * i / 4, 400});
            // Only the first finger is in the batch, even in a pinch; the second rests at 600 and
            // its place must be remembered.
            s->touchesMoved(batch({a.get()}));
        }
        EXPECT_EQ(s->touchesEnded(batch({a.get()})), c.scrolled) << c.pinch << " " << c.spread;
    }
}

TEST_F(ScrollerTest, LiftingOneFingerOfAPinchGoesOnPanningWithoutAJump) {
    // Either finger may go first, so the one that stays is once the second and once the first of
    // the pinch.
    for (int lifted : {1, 2}) {
        auto s = scroller({4000, 2000});
        s->setScrollPosition({-1000, -500});
        auto a = finger(1, 400, 400);
        auto b = finger(2, 600, 400);
        s->touchesBegan(batch({a.get(), b.get()}));
        ASSERT_EQ(s->getState(), Scroller::kTwoFingers);
        a->moveTo({350, 400});
        b->moveTo({650, 400});
        s->touchesMoved(batch({a.get(), b.get()}));
        // The distance grew from 200 to 300, hence 300 / 200 = 1.5.
        EXPECT_FLOAT_EQ(s->getTargetScale(), 1.5f);

        bw::Touch* gone = lifted == 1 ? a.get() : b.get();
        bw::Touch* stays = lifted == 1 ? b.get() : a.get();
        s->touchesEnded(batch({gone}));
        EXPECT_EQ(s->getState(), Scroller::kOneFinger);
        const bw::Vec2 before = s->getScrollPosition();
        stays->moveTo(stays->getLocation() + bw::Vec2(10, -5));
        s->touchesMoved(batch({stays}));
        // The pan must be measured from where the remaining finger was. Measured from the middle
        // of the pinch at 500, the finger at 650 would throw the content 150 units aside.
        EXPECT_EQ(s->getScrollPosition(), before + bw::Vec2(10, -5)) << "lifted finger " << lifted;
        s->touchesEnded(batch({stays}));
        EXPECT_EQ(s->getState(), Scroller::kIdle);
    }
}

TEST_F(ScrollerTest, FingersThatMetDoNotDivideByZero) {
    auto s = scroller({4000, 2000});
    s->setScrollPosition({-1000, -500});
    auto a = finger(1, 500, 400);
    auto b = finger(2, 500, 400);
    s->touchesBegan(batch({a.get(), b.get()}));
    b->moveTo({600, 400});
    s->touchesMoved(batch({b.get()}));
    // The distance was 0 before this move, so there is no ratio to zoom by and the scale stays.
    // The 100 units reached now are the base for the next move: 200 / 100 = 2.
    EXPECT_FLOAT_EQ(s->getTargetScale(), 1);
    b->moveTo({700, 400});
    s->touchesMoved(batch({b.get()}));
    EXPECT_FLOAT_EQ(s->getTargetScale(), 2) << "the zoom resumes once the fingers parted";
    EXPECT_TRUE(std::isfinite(s->getScrollPosition().x) && std::isfinite(s->getScrollPosition().y));
}

TEST_F(ScrollerTest, AnOwnerForwardingInjectedTouchesPinchesAndPans) {
    auto s = scroller({4000, 2000});
    s->setScrollPosition({-1000, -500});
    auto scene = run(s.get());
    auto listener = bw::EventListenerTouchAllAtOnce::create();
    std::vector<bool> reports;
    listener->onTouchesBegan = [&](const std::vector<bw::Touch*>& t, bw::Event*) { s->touchesBegan(t); };
    listener->onTouchesMoved = [&](const std::vector<bw::Touch*>& t, bw::Event*) { s->touchesMoved(t); };
    listener->onTouchesEnded = [&](const std::vector<bw::Touch*>& t, bw::Event*) {
        reports.push_back(s->touchesEnded(t));
    };
    auto& input = bw::Director::instance().getEventDispatcher();
    // The listener has a fixed priority and is not tied to a node, and its callbacks refer to
    // locals of this test, which is why it is removed at the end.
    input.addEventListenerWithFixedPriority(listener.get(), 1);

    input.injectTouchesBegan({{1, {400, 400}}, {2, {600, 400}}});
    input.injectTouchesMoved({{1, {300, 400}}, {2, {700, 400}}});
    EXPECT_FLOAT_EQ(s->getTargetScale(), 2);
    input.injectTouchesEnded({{2, {700, 400}}});
    const bw::Vec2 before = s->getScrollPosition();
    input.injectTouchesMoved({{1, {320, 410}}});
    EXPECT_EQ(s->getScrollPosition(), before + bw::Vec2(20, 10));
    input.injectTouchesEnded({{1, {320, 410}}});
    // The last finger moved only about 22 units after the pinch, under the limit for a scroll, but
    // the gesture as a whole had zoomed and is still reported as one.
    EXPECT_EQ(reports, (std::vector<bool>{true, true})) << "a zoom is no tap";
    EXPECT_EQ(s->getState(), Scroller::kIdle);
    input.removeEventListener(listener.get());
}

TEST_F(ScrollerTest, TheWheelZoomsAroundThePointer) {
    auto s = scroller({4000, 2000});
    s->setScrollPosition({-1000, -500});
    auto scene = run(s.get());
    const bw::Vec2 pointer(300, 200);
    // The content point below the pointer, in unscaled units: (300 + 1000) / 1 = 1300 and (200 +
    // 500) / 1 = 700. Zooming to 1.2 must keep that point there, which puts the position at 300 -
    // 1560 = -1260 and 200 - 840 = -640, inside the limits.
    const bw::Vec2 under = (pointer - s->getPosition()) * (1 / s->getScale());
    // No listener is set up here: the scroller takes the wheel by itself, unlike touches, which
    // its owner forwards.
    bw::Director::instance().getEventDispatcher().injectWheel(1, pointer);
    step(0);
    EXPECT_FLOAT_EQ(s->getScale(), 1.2f);
    const bw::Vec2 after = (pointer - s->getPosition()) * (1 / s->getScale());
    EXPECT_NEAR(after.x, under.x, 1e-3);
    EXPECT_NEAR(after.y, under.y, 1e-3);
}

}  // namespace
