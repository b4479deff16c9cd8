// Touch dispatch: priority order, claiming, swallowing and all-at-once batches.
#include <gtest/gtest.h>

#include <functional>

#include "engine/Log.h"
#include "input_test_support.h"

namespace bw::testing {
namespace {

using Events = std::vector<std::string>;

// Holds a node it draws itself: parented to it, but not one of its children.
class SelfDrawnContainer : public Node {
public:
    // setParent() alone sets the back link without entering the child list, so the enter and exit
    // overrides below have to pass the container on by hand.
    SelfDrawnContainer() { container->setParent(this); }
    // Another holder may keep the container alive after this object, so the parent link is cleared
    // first. The members still exist while a destructor body runs, so the pointer can be used
    // here.
    ~SelfDrawnContainer() override { container->setParent(nullptr); }
    // The parent enters before the container, and onExit() runs in the opposite order, so the
    // container is running only while its parent is.
    void onEnter() override {
        Node::onEnter();
        container->onEnter();
    }
    void onExit() override {
        container->onExit();
        Node::onExit();
    }
    IntrusivePtr<Node> container = Node::create();
};

using Listen = std::function<void(Node*, const std::string&)>;

// One tree for the ordering test. build() fills the scene and calls the Listen function with each
// node that should hear touches and the name to log for it. The expected lines end in 1 because
// the test injects finger 1.
struct OrderCase {
    const char* title;
    std::function<void(Scene*, const Listen&)> build;
    Events expected;  // began calls, front first
};
// GoogleTest finds this overload by argument type and prints the title for a parameter instead of
// a dump of its bytes. The same holds for the other PrintTo functions here.
void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.title; }

// The build functions run after this function has returned, so they capture `add` by copy; a
// reference to it would dangle.
std::vector<OrderCase> orderCases() {
    auto add = [](Node* parent, int z) { return InputTest::addChildNode(parent, z); };
    return {
        {"later sibling is in front",
         [=](Scene* s, const Listen& listen) {
             // Both nodes have z 0, so the order of adding breaks the tie: the one added later is
             // drawn on top and is asked first.
             listen(add(s, 0), "first");
             listen(add(s, 0), "second");
         },
         {"second began 1", "first began 1"}},
        {"higher local z is in front even when added first",
         [=](Scene* s, const Listen& listen) {
             // Local z is compared before the order of adding: 5 beats 0 although "high" was added
             // first.
             listen(add(s, 5), "high");
             listen(add(s, 0), "low");
         },
         {"high began 1", "low began 1"}},
        {"child of non-negative z is in front of its parent",
         [=](Scene* s, const Listen& listen) {
             Node* parent = add(s, 0);
             listen(parent, "parent");
             listen(add(parent, 0), "child");
         },
         {"child began 1", "parent began 1"}},
        {"child of negative z is behind its parent",
         [=](Scene* s, const Listen& listen) {
             // With z -1 the child is drawn before its parent, so the parent is on top. Compare
             // the case above, where z 0 is enough to put the child in front.
             Node* parent = add(s, 0);
             listen(parent, "parent");
             listen(add(parent, -1), "child");
         },
         {"parent began 1", "child began 1"}},
        {"deep node of a later subtree is in front of an earlier subtree",
         [=](Scene* s, const Listen& listen) {
             // Siblings are compared as whole subtrees. Both have z 0 and b came later, so
             // everything below b is in front of everything below a. The z of 10 given to childOfA
             // counts only among the children of a.
             Node* a = add(s, 0);
             Node* b = add(s, 0);
             listen(add(add(b, 0), 0), "deepInB");
             listen(add(a, 10), "childOfA");
         },
         {"deepInB began 1", "childOfA began 1"}},
        {"higher global z beats drawing order",
         [=](Scene* s, const Listen& listen) {
             // By drawing order this node would lose, since its parent sits at z -5 and "front" at
             // 9. The global z of 3 is compared first and puts it ahead.
             Node* raised = add(add(s, -5), 0);
             raised->setGlobalZOrder(3);
             listen(raised, "raised");
             listen(add(s, 9), "front");
         },
         {"raised began 1", "front began 1"}},
        {"a node its parent does not list is drawn after the parent's children",
         [=](Scene* s, const Listen& listen) {
             // The listed child gets z 50 to show that no local z lifts it above the container,
             // which is not sorted among the children at all.
             auto layer = make_intrusive<SelfDrawnContainer>();
             s->addChild(layer.get());
             listen(add(layer.get(), 50), "listedChild");
             listen(layer->container.get(), "container");
         },
         {"container began 1", "listedChild began 1"}},
    };
}

class TouchOrder : public InputTest, public ::testing::WithParamInterface<OrderCase> {};

// Builds the tree of the case, puts one listener on each named node and compares the order of the
// began calls. The listeners claim without swallowing, so the touch travels past each of them and
// the log shows the complete order.
TEST_P(TouchOrder, FrontMostListenerHearsFirst) {
    // The pointer made in the lambda ends with each call, so this list holds a reference to every
    // listener until the test is over.
    std::vector<IntrusivePtr<EventListenerTouchOneByOne>> keep;
    GetParam().build(scene.get(), [&](Node* node, const std::string& name) {
        auto l = oneByOne(name, true, false);
        // A failed ASSERT returns from the lambda only, which must therefore return void. build()
        // would go on with its next node, and the test would still be marked as failed.
        ASSERT_TRUE(dispatcher().addEventListenerWithSceneGraphPriority(l.get(), node));
        keep.push_back(l);
    });
    dispatcher().injectTouchesBegan({{1, {10, 10}}});
    EXPECT_EQ(events, GetParam().expected) << GetParam().title;
    // Lifts the finger again so that it is not left down. This comes after the comparison, so the
    // cancel calls do not show up among the expected events.
    dispatcher().injectTouchesCancelled({{1, {10, 10}}});
}

INSTANTIATE_TEST_SUITE_P(Cases, TouchOrder, ::testing::ValuesIn(orderCases()));

using TouchDispatch = InputTest;

// The three nodes are siblings with "front" added last, so it is asked first. It claims finger 7
// and swallows it, which keeps the finger from the one-by-one listener and from the all-at-once
// listener for all three phases.
TEST_F(TouchDispatch, FrontMostSwallowingListenerWinsTheWholeTouch) {
    auto back = oneByOne("back");
    auto front = oneByOne("front", true, true);
    auto all = allAtOnce("all");
    dispatcher().addEventListenerWithSceneGraphPriority(back.get(), addNode());
    dispatcher().addEventListenerWithSceneGraphPriority(all.get(), addNode());
    dispatcher().addEventListenerWithSceneGraphPriority(front.get(), addNode());

    dispatcher().injectTouchesBegan({{7, {1, 1}}});
    dispatcher().injectTouchesMoved({{7, {2, 2}}});
    dispatcher().injectTouchesEnded({{7, {3, 3}}});

    EXPECT_EQ(events, (Events{"front began 7", "front moved 7", "front ended 7"}));
}

// Swallowing takes effect only together with a claim. "front" is set to swallow but returns false
// from its began callback, so the finger is offered to "back", which takes it. "front" hears
// neither the move nor the end.
TEST_F(TouchDispatch, RefusedTouchGoesOnToTheListenersBehind) {
    auto back = oneByOne("back");
    auto front = oneByOne("front", false, true);
    dispatcher().addEventListenerWithSceneGraphPriority(back.get(), addNode());
    dispatcher().addEventListenerWithSceneGraphPriority(front.get(), addNode());

    dispatcher().injectTouchesBegan({{1, {0, 0}}});
    dispatcher().injectTouchesMoved({{1, {5, 0}}});
    dispatcher().injectTouchesEnded({{1, {5, 0}}});

    // Only the claimer hears the rest of the touch.
    EXPECT_EQ(events, (Events{"front began 1", "back began 1", "back moved 1", "back ended 1"}));
}

// The number in brackets lists the fingers of a batch. Finger 1 is taken on the left, so the batch
// for "all" shrinks from two fingers to [2]. The move of finger 1 alone leaves nothing for the
// batch, and then no call is made, which is why "all moved" is expected once and not twice.
TEST_F(TouchDispatch, SwallowedTouchIsMissingFromTheAllAtOnceBatch) {
    auto all = allAtOnce("all");
    dispatcher().addEventListenerWithSceneGraphPriority(all.get(), addNode());
    // In front: takes and swallows fingers on the left half only.
    auto left = EventListenerTouchOneByOne::create();
    left->setSwallowTouches(true);
    // The claim is decided by the x at the beginning: 100 is below 512 and is taken, 900 is
    // refused. No other callback is set, so this listener logs nothing while it holds finger 1.
    left->onTouchBegan = [](Touch* t, Event*) { return t->getLocation().x < 512; };
    dispatcher().addEventListenerWithSceneGraphPriority(left.get(), addNode());

    dispatcher().injectTouchesBegan({{1, {100, 100}}, {2, {900, 100}}});
    dispatcher().injectTouchesMoved({{1, {110, 100}}, {2, {910, 100}}});
    // Finger 1 wanders to the right half: it stays swallowed, it was taken when it began.
    dispatcher().injectTouchesMoved({{1, {800, 100}}});
    dispatcher().injectTouchesEnded({{1, {800, 100}}, {2, {910, 100}}});

    EXPECT_EQ(events, (Events{"all began [2]", "all moved [2]", "all ended [2]"}));
}

// A claim without swallowing does not take the finger out of the batch: both listeners hear finger
// 3, and the claimer comes first in each phase.
TEST_F(TouchDispatch, NonSwallowingClaimerSharesTheTouch) {
    auto all = allAtOnce("all");
    auto claimer = oneByOne("claimer", true, false);
    dispatcher().addEventListenerWithSceneGraphPriority(all.get(), addNode());
    dispatcher().addEventListenerWithSceneGraphPriority(claimer.get(), addNode());

    dispatcher().injectTouchesBegan({{3, {0, 0}}});
    dispatcher().injectTouchesEnded({{3, {0, 0}}});

    EXPECT_EQ(events, (Events{"claimer began 3", "all began [3]", "claimer ended 3", "all ended [3]"}));
}

// Claims are kept per finger, not per batch. "a" takes finger 1 and refuses finger 2, while "b"
// takes both. The move is then delivered finger by finger, front to back within each: a and b for
// finger 1, then b for finger 2.
TEST_F(TouchDispatch, SeveralFingersInOneBatchEachFindTheirClaimer) {
    auto a = oneByOne("a", false);
    // Replaces the callback made by the helper, so that the answer depends on the finger id.
    a->onTouchBegan = [this](Touch* t, Event*) {
        note("a began " + std::to_string(t->getId()));
        return t->getId() == 1;
    };
    auto b = oneByOne("b");
    dispatcher().addEventListenerWithSceneGraphPriority(b.get(), addNode());
    dispatcher().addEventListenerWithSceneGraphPriority(a.get(), addNode());

    dispatcher().injectTouchesBegan({{1, {0, 0}}, {2, {0, 0}}});
    // Drops the began lines, so that the comparison covers only who hears the moves.
    events.clear();
    dispatcher().injectTouchesMoved({{1, {1, 0}}, {2, {1, 0}}});

    // Nobody swallows, so b also holds finger 1.
    EXPECT_EQ(events, (Events{"a moved 1", "b moved 1", "b moved 2"}));
}

// Fixed priorities below zero run before the scene graph and those above zero after it, the lower
// number first. The listeners are registered in a mixed order, 2, 1, graph, -1, to show that the
// time of registering does not decide.
TEST_F(TouchDispatch, FixedPrioritiesSurroundTheSceneGraph) {
    auto early = oneByOne("fixed -1");
    auto late = oneByOne("fixed 1");
    auto later = oneByOne("fixed 2");
    auto graph = oneByOne("graph");
    dispatcher().addEventListenerWithFixedPriority(later.get(), 2);
    dispatcher().addEventListenerWithFixedPriority(late.get(), 1);
    dispatcher().addEventListenerWithSceneGraphPriority(graph.get(), addNode());
    dispatcher().addEventListenerWithFixedPriority(early.get(), -1);

    dispatcher().injectTouchesBegan({{1, {0, 0}}});

    EXPECT_EQ(events, (Events{"fixed -1 began 1", "graph began 1", "fixed 1 began 1", "fixed 2 began 1"}));
}

// --- listeners that must hear nothing ----------------------------------------------------------

struct SilentCase {
    // Shown when the case fails, through PrintTo and the messages of the checks.
    const char* title;
    // Puts the listeners of a layer (already in the running scene) out of reach; `keep`
    // holds whatever must outlive the call.
    std::function<void(Layer* layer, const std::vector<EventListener*>& listeners,
                       std::vector<IntrusivePtr<Node>>& keep)>
        silence;
};
void PrintTo(const SilentCase& c, std::ostream* os) { *os << c.title; }

class SilentListener : public InputTest, public ::testing::WithParamInterface<SilentCase> {};

// Puts one listener of each of the four kinds on a layer, applies the case, and then sends a tap,
// a back key and a wheel turn. Any line in the log means that one of the kinds was still reached.
TEST_P(SilentListener, HearsNoTouchKeyOrWheel) {
    auto layer = Layer::create();
    scene->addChild(layer.get());
    auto touch = oneByOne("one");
    auto all = allAtOnce("all");
    auto keys = EventListenerKeyboard::create();
    // The back key is delivered as a press followed by a release, so watching the release is
    // enough to notice it.
    keys->onKeyReleased = [this](KeyCode, Event*) { note("key"); };
    auto wheel = EventListenerMouse::create();
    wheel->onMouseScroll = [this](EventMouse*) { note("wheel"); };
    // Plain pointers for the case to work on. The four local smart pointers own the listeners
    // until the test ends.
    std::vector<EventListener*> listeners{touch.get(), all.get(), keys.get(), wheel.get()};
    for (EventListener* l : listeners) ASSERT_TRUE(dispatcher().addEventListenerWithSceneGraphPriority(l, layer.get()));

    // Declared outside the silence() call so that the nodes put into it still exist when the input
    // is injected.
    std::vector<IntrusivePtr<Node>> keep;
    GetParam().silence(layer.get(), listeners, keep);

    tap(1, {5, 5});
    dispatcher().injectBackKey();
    dispatcher().injectWheel(1, {5, 5});
    EXPECT_TRUE(events.empty()) << GetParam().title;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SilentListener,
    ::testing::Values(
        SilentCase{"layer paused", [](Layer* layer, auto&, auto&) { layer->pause(); }},
        SilentCase{"layer taken out of the scene without clean-up",
                   [](Layer* layer, auto&, auto& keep) {
                       // The reference is taken before the removal, which makes the scene let go
                       // of the layer. Passing false skips the clean-up that would take the
                       // listeners away, so the silence has to come from the layer no longer being
                       // in the scene.
                       keep.emplace_back(layer);
                       layer->removeFromParentAndCleanup(false);
                   }},
        SilentCase{"layer running in a scene that is not shown",
                   [](Layer* layer, auto&, auto& keep) {
                       // This scene is entered by hand and not given to the Director. The layer
                       // moved into it is running again, which shows that running alone is not
                       // enough to hear input.
                       auto other = Scene::create();
                       other->onEnter();
                       // The local pointer ends with this lambda; without this reference the scene
                       // would be gone before the input is injected.
                       keep.emplace_back(other.get());
                       keep.emplace_back(layer);
                       layer->removeFromParentAndCleanup(false);
                       other->addChild(layer);
                   }},
        SilentCase{"listeners disabled",
                   [](Layer*, auto& listeners, auto&) {
                       for (EventListener* l : listeners) l->setEnabled(false);
                   }},
        SilentCase{"listeners removed",
                   [](Layer*, auto& listeners, auto&) {
                       // The case is not a member of the fixture and cannot call dispatcher(), so
                       // it reaches the dispatcher through the Director.
                       for (EventListener* l : listeners) Director::instance().getEventDispatcher().removeEventListener(l);
                   }}));

// The pause of the layer and the enabled flag of the listener are separate switches, and both must
// be on. Tap 1 meets both off, tap 2 meets a running layer but a disabled listener, and tap 3 is
// heard. Neither switch ends the registration.
TEST_F(TouchDispatch, ResumedLayerAndReenabledListenerHearAgain) {
    auto layer = Layer::create();
    scene->addChild(layer.get());
    auto l = oneByOne("l");
    dispatcher().addEventListenerWithSceneGraphPriority(l.get(), layer.get());

    layer->pause();
    l->setEnabled(false);
    tap(1, {0, 0});
    layer->resume();
    tap(2, {0, 0});
    l->setEnabled(true);
    tap(3, {0, 0});

    EXPECT_TRUE(l->isRegistered());
    EXPECT_EQ(events, (Events{"l began 3", "l ended 3"}));
}

// The listener claims finger 1 and is paused when the finger lifts, so it does not hear the end.
// The claim must be dropped all the same, or the next touch with id 1 would seem to be claimed
// already.
TEST_F(TouchDispatch, ClaimHeldByAPausedListenerIsDroppedAtTheEnd) {
    Node* node = addNode();
    auto l = oneByOne("l");
    dispatcher().addEventListenerWithSceneGraphPriority(l.get(), node);
    dispatcher().injectTouchesBegan({{1, {0, 0}}});
    node->pause();
    dispatcher().injectTouchesEnded({{1, {0, 0}}});
    node->resume();

    // The finger id comes back for a new touch that l refuses: it must not hear its moves.
    l->onTouchBegan = [this](Touch*, Event*) {
        note("refused");
        return false;
    };
    dispatcher().injectTouchesBegan({{1, {0, 0}}});
    dispatcher().injectTouchesMoved({{1, {3, 0}}});
    EXPECT_EQ(events, (Events{"l began 1", "refused"}));
}

// --- touch records -----------------------------------------------------------------------------

TEST_F(TouchDispatch, TouchRecordKeepsStartPreviousAndCurrentLocation) {
    // The values are copied out during each callback, so that all phases can still be compared
    // after the touch is over.
    struct Seen {
        Vec2 location, previous, start, delta;
    };
    std::vector<Seen> seen;
    auto l = EventListenerTouchOneByOne::create();
    auto see = [&seen](Touch* t) {
        seen.push_back({t->getLocation(), t->getPreviousLocation(), t->getStartLocation(), t->getDelta()});
    };
    // Returning true claims the finger; without it the moved and ended callbacks would not run and
    // only one record would be made.
    l->onTouchBegan = [see](Touch* t, Event*) {
        see(t);
        return true;
    };
    l->onTouchMoved = [see](Touch* t, Event*) { see(t); };
    l->onTouchEnded = [see](Touch* t, Event*) { see(t); };
    dispatcher().addEventListenerWithFixedPriority(l.get(), 1);

    dispatcher().injectTouchesBegan({{4, {10, 20}}});
    dispatcher().injectTouchesMoved({{4, {15, 25}}});
    dispatcher().injectTouchesMoved({{4, {30, 5}}});
    dispatcher().injectTouchesEnded({{4, {31, 6}}});

    // One begin, two moves and one end give four records. ASSERT stops the test here if there are
    // fewer, since seen[3] would then be out of range.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].location, Vec2(10, 20));
    // A touch that has just begun has no earlier position, so its previous location equals its
    // current one.
    EXPECT_EQ(seen[0].previous, Vec2(10, 20));
    EXPECT_EQ(seen[1].previous, Vec2(10, 20));
    // The delta is the current location minus the previous one: (15, 25) - (10, 20) = (5, 5).
    EXPECT_EQ(seen[1].delta, Vec2(5, 5));
    EXPECT_EQ(seen[2].location, Vec2(30, 5));
    EXPECT_EQ(seen[2].previous, Vec2(15, 25));
    EXPECT_EQ(seen[3].location, Vec2(31, 6));
    // An end carries a location too and moves the record like a move does: (31, 6) - (30, 5) = (1,
    // 1).
    EXPECT_EQ(seen[3].delta, Vec2(1, 1));
    for (const auto& s : seen) EXPECT_EQ(s.start, Vec2(10, 20));
    EXPECT_EQ(dispatcher().getActiveTouchCount(), 0u);
}

// inject() makes one call that the dispatcher must reject, and `logged` is the text that has to
// appear in the log because of it.
struct BadBatchCase {
    const char* title;
    std::function<void(EventDispatcher&)> inject;
    const char* logged;
};
void PrintTo(const BadBatchCase& c, std::ostream* os) { *os << c.title; }

class BadBatch : public InputTest, public ::testing::WithParamInterface<BadBatchCase> {};

// Finger 1 is put down properly at (0, 0) before the bad call. Afterwards no listener may have
// heard anything, and finger 1 must still be down at (0, 0), so neither the second begin at (5, 5)
// nor the NaN move may change its record.
TEST_P(BadBatch, IsLoggedAndLeftOut) {
    auto all = allAtOnce("all");
    dispatcher().addEventListenerWithFixedPriority(all.get(), 1);
    dispatcher().injectTouchesBegan({{1, {0, 0}}});
    events.clear();
    LogCapture log;
    GetParam().inject(dispatcher());
    EXPECT_TRUE(log.contains(GetParam().logged)) << GetParam().title;
    EXPECT_TRUE(events.empty()) << GetParam().title;
    // Stops here if the finger is gone, because the next line dereferences the pointer.
    ASSERT_NE(dispatcher().getActiveTouch(1), nullptr);
    EXPECT_EQ(dispatcher().getActiveTouch(1)->getLocation(), Vec2(0, 0));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadBatch,
    ::testing::Values(
        BadBatchCase{"move of a finger that is not down",
                     [](EventDispatcher& d) { d.injectTouchesMoved({{9, {1, 1}}}); }, "touch [9] moved while not down"},
        BadBatchCase{"end of a finger that is not down",
                     [](EventDispatcher& d) { d.injectTouchesEnded({{9, {1, 1}}}); }, "touch [9] ended while not down"},
        BadBatchCase{"second begin of a finger that is down",
                     [](EventDispatcher& d) { d.injectTouchesBegan({{1, {5, 5}}}); },
                     "touch [1] began while already down"},
        BadBatchCase{"location that is not a number",
                     [](EventDispatcher& d) { d.injectTouchesMoved({{1, {std::nanf(""), 0}}}); },
                     "touch [1] moved at a location that is not a number"}));

// The two kinds hear a cancel differently: the one-by-one listener gets a call for each finger it
// claimed, and the all-at-once listener gets one call with both. "l" does not swallow, so its
// fingers are in the batch as well.
TEST_F(TouchDispatch, CancelAllTouchesCancelsEveryFingerForItsClaimer) {
    auto l = oneByOne("l");
    auto all = allAtOnce("all");
    dispatcher().addEventListenerWithSceneGraphPriority(l.get(), addNode());
    dispatcher().addEventListenerWithFixedPriority(all.get(), 1);
    dispatcher().injectTouchesBegan({{1, {0, 0}}, {2, {0, 0}}});
    events.clear();

    dispatcher().injectCancelAllTouches();

    EXPECT_EQ(events, (Events{"l cancelled 1", "l cancelled 2", "all cancelled [1,2]"}));
    EXPECT_EQ(dispatcher().getActiveTouchCount(), 0u);
}

// The second call names another kind of priority and is refused all the same. The first
// registration stays as it was, so the tap is heard once and not twice.
TEST_F(TouchDispatch, RegisteringTwiceIsRefusedWithALogLine) {
    auto l = oneByOne("l");
    ASSERT_TRUE(dispatcher().addEventListenerWithSceneGraphPriority(l.get(), addNode()));
    LogCapture log;
    EXPECT_FALSE(dispatcher().addEventListenerWithFixedPriority(l.get(), 1));
    EXPECT_TRUE(log.contains("is already registered"));
    tap(1, {0, 0});
    EXPECT_EQ(events, (Events{"l began 1", "l ended 1"}));
}

}  // namespace
}  // namespace bw::testing
