// Changes made from inside a dispatch: listeners removed or added, nodes removed, and
// input injected from inside a callback.
#include <gtest/gtest.h>

#include "input_test_support.h"

namespace bw::testing {
namespace {

using Events = std::vector<std::string>;
using Reentrancy = InputTest;

// Counts the destruction of the node it is attached to.
class Watched : public Node {
public:
    // Keeps a reference to the flag, which must therefore outlive the node; the tests declare the
    // flag before the pointer.
    explicit Watched(bool& destroyed) : _destroyed(destroyed) {}
    ~Watched() override { _destroyed = true; }

private:
    bool& _destroyed;
};

// "front" removes itself while its own callback runs and refuses the touch. Tap 1 still goes on to
// "back", and tap 2 finds only "back".
TEST_F(Reentrancy, ListenerRemovingItselfMidDispatchHearsNothingMore) {
    auto back = oneByOne("back");
    auto front = oneByOne("front", false);
    dispatcher().addEventListenerWithSceneGraphPriority(back.get(), addNode());
    dispatcher().addEventListenerWithSceneGraphPriority(front.get(), addNode());
    // A plain pointer, because a smart pointer captured in the listener's own callback would make
    // the listener own itself and it would not be freed.
    EventListenerTouchOneByOne* self = front.get();
    front->onTouchBegan = [this, self](Touch*, Event*) {
        note("front began");
        dispatcher().removeEventListener(self);
        return false;
    };
    front.reset();  // the dispatcher held the only other reference

    tap(1, {0, 0});
    tap(2, {0, 0});

    // The dispatch goes on to the listener behind it, and the removed one is gone for good.
    EXPECT_EQ(events, (Events{"front began", "back began 1", "back ended 1", "back began 2", "back ended 2"}));
}

// A removal counts at once, even in a dispatch that is already under way. "back" sits behind
// "front" and is still waiting for its turn when it is removed, so it must be passed over.
TEST_F(Reentrancy, ListenerRemovedByAnEarlierOneIsNotCalled) {
    auto back = oneByOne("back");
    auto front = oneByOne("front", false);
    dispatcher().addEventListenerWithSceneGraphPriority(back.get(), addNode());
    dispatcher().addEventListenerWithSceneGraphPriority(front.get(), addNode());
    front->onTouchBegan = [this, &back](Touch*, Event*) {
        note("front began");
        dispatcher().removeEventListener(back.get());
        return false;
    };
    dispatcher().injectTouchesBegan({{1, {0, 0}}});
    EXPECT_EQ(events, (Events{"front began"}));
}

// The listener goes away while the end of the finger it claimed is being delivered. The claim has
// to go too, because the second tap uses the same finger id and must start with a new began call.
TEST_F(Reentrancy, ClaimerRemovingItselfInItsEndLeavesNoStaleClaim) {
    auto l = oneByOne("l");
    EventListenerTouchOneByOne* self = l.get();
    l->onTouchEnded = [this, self](Touch*, Event*) {
        note("l ended");
        dispatcher().removeEventListener(self);
    };
    dispatcher().addEventListenerWithSceneGraphPriority(l.get(), addNode());
    tap(1, {0, 0});
    // If it were still registered, adding it again would be refused and the rest of the test would
    // show nothing.
    ASSERT_FALSE(l->isRegistered());

    // Registered again, it hears a fresh touch from its beginning.
    dispatcher().addEventListenerWithSceneGraphPriority(l.get(), addNode());
    tap(1, {0, 0});
    EXPECT_EQ(events, (Events{"l began 1", "l ended", "l began 1", "l ended"}));
}

TEST_F(Reentrancy, ListenerAddedAndRemovedWithinOneDispatchIsNeverCalled) {
    auto late = oneByOne("late");
    auto front = oneByOne("front", false);
    // Has z 0 while the node of "front" gets z 5, so "late" would have its turn after "front" in
    // the same dispatch if an addition took effect at once.
    Node* lateNode = addNode();
    front->onTouchBegan = [&](Touch*, Event*) {
        note("front began");
        dispatcher().addEventListenerWithSceneGraphPriority(late.get(), lateNode);
        dispatcher().removeEventListener(late.get());
        return false;
    };
    dispatcher().addEventListenerWithSceneGraphPriority(front.get(), addNode(nullptr, 5));

    tap(1, {0, 0});
    // "front" stays registered without a began callback, so it logs nothing and adds nothing new.
    // The second tap then shows whether "late" was left behind in the dispatcher.
    front->onTouchBegan = nullptr;
    tap(2, {0, 0});

    EXPECT_FALSE(late->isRegistered());
    EXPECT_EQ(events, (Events{"front began"}));
}

// "late" is registered during the began call of tap 1 but does not hear that call. It has no claim
// on finger 1, so it does not hear the end either. Its first events come from tap 2.
TEST_F(Reentrancy, ListenerAddedDuringADispatchFirstHearsTheNextOne) {
    auto late = oneByOne("late");
    auto front = oneByOne("front", false);
    Node* lateNode = addNode();
    front->onTouchBegan = [&](Touch* t, Event*) {
        note("front began " + std::to_string(t->getId()));
        // "front" is called again for tap 2, when "late" is already registered; a second
        // registration would be refused.
        if (!late->isRegistered()) dispatcher().addEventListenerWithSceneGraphPriority(late.get(), lateNode);
        return false;
    };
    dispatcher().addEventListenerWithSceneGraphPriority(front.get(), addNode(nullptr, 5));

    tap(1, {0, 0});
    tap(2, {0, 0});

    EXPECT_EQ(events, (Events{"front began 1", "front began 2", "late began 2", "late ended 2"}));
}

// Removing and adding again in one call must neither let the removal undo the new registration nor
// bring the listener up twice for the same touch. One line for each tap shows both. The test's own
// pointer keeps the listener alive between the two calls.
TEST_F(Reentrancy, ListenerRemovedAndAddedAgainWithinOneDispatchStaysRegistered) {
    auto l = oneByOne("l", false);
    EventListenerTouchOneByOne* self = l.get();
    Node* node = addNode();
    l->onTouchBegan = [&, self](Touch* t, Event*) {
        note("l began " + std::to_string(t->getId()));
        dispatcher().removeEventListener(self);
        dispatcher().addEventListenerWithSceneGraphPriority(self, node);
        return false;
    };
    dispatcher().addEventListenerWithSceneGraphPriority(l.get(), node);
    tap(1, {0, 0});
    tap(2, {0, 0});
    EXPECT_TRUE(l->isRegistered());
    EXPECT_EQ(events, (Events{"l began 1", "l began 2"}));
}

TEST_F(Reentrancy, NodeRemovingItselfInItsCallbackStaysAliveForTheCall) {
    bool destroyed = false;
    auto owned = make_intrusive<Watched>(destroyed);
    Watched* node = owned.get();
    scene->addChild(node);
    owned.reset();  // the scene is the only owner now
    auto l = EventListenerTouchOneByOne::create();
    // The node is captured as a plain pointer; a smart pointer here would keep it alive, and the
    // destruction checked after the dispatch would not happen.
    l->onTouchBegan = [&, node](Touch*, Event*) {
        node->removeFromParent();
        // Still alive: the dispatcher holds the node for the length of the call.
        note(destroyed ? "destroyed during call" : "alive during call");
        // Writes to the node after its removal, which needs the object itself to exist and not
        // just the flag.
        node->setName("still usable");
        return true;
    };
    dispatcher().addEventListenerWithSceneGraphPriority(l.get(), node);
    auto back = oneByOne("back");
    dispatcher().addEventListenerWithSceneGraphPriority(back.get(), addNode(nullptr, -1));

    dispatcher().injectTouchesBegan({{1, {0, 0}}});
    // The dispatcher's hold ends with the dispatch. With the scene's reference gone as well, the
    // node is destroyed by the time the inject call returns.
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(l->isRegistered());  // its node's clean-up took the listener
    dispatcher().injectTouchesEnded({{1, {0, 0}}});

    // It claimed the finger without swallowing, so the listener behind shares it.
    EXPECT_EQ(events, (Events{"alive during call", "back began 1", "back ended 1"}));
}

// The scene is the only owner of the victim, so removing it destroys it in the middle of the
// dispatch. Its listener is still held by the test and waiting behind "front", but must not be
// called for a node that no longer exists.
TEST_F(Reentrancy, NodeOfALaterListenerDestroyedMidDispatchIsSkipped) {
    bool destroyed = false;
    auto owned = make_intrusive<Watched>(destroyed);
    Watched* victim = owned.get();
    scene->addChild(victim, -1);
    owned.reset();
    auto back = oneByOne("back");
    dispatcher().addEventListenerWithSceneGraphPriority(back.get(), victim);
    auto front = oneByOne("front", false);
    front->onTouchBegan = [&, victim](Touch*, Event*) {
        note("front began");
        victim->removeFromParent();
        return false;
    };
    dispatcher().addEventListenerWithSceneGraphPriority(front.get(), addNode());

    dispatcher().injectTouchesBegan({{1, {0, 0}}});

    EXPECT_TRUE(destroyed);
    EXPECT_EQ(events, (Events{"front began"}));
}

// The clean-up has already run when the listener is attached, so it cannot take this registration
// away. It has to end when the node is destroyed, although the test still holds the listener.
TEST_F(Reentrancy, ListenerAttachedAfterCleanUpGoesWithItsNode) {
    bool destroyed = false;
    auto node = make_intrusive<Watched>(destroyed);
    scene->addChild(node.get());
    node->removeFromParent();  // cleaned up, still held here
    auto l = oneByOne("l");
    dispatcher().addEventListenerWithSceneGraphPriority(l.get(), node.get());
    node.reset();
    ASSERT_TRUE(destroyed);
    EXPECT_FALSE(l->isRegistered());
    tap(1, {0, 0});  // must not reach the dead node
    EXPECT_TRUE(events.empty());
}

// The nested input runs to its end before the outer dispatch goes on. "front ended 1" is followed
// by the key and the whole of touch 2, and only then does "back" hear the end of finger 1, so the
// outer dispatch must keep its place and its claims.
TEST_F(Reentrancy, NestedDispatchFromInsideACallback) {
    auto keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [this](KeyCode, Event*) { note("back key"); };
    dispatcher().addEventListenerWithSceneGraphPriority(keys.get(), addNode());
    auto back = oneByOne("back");
    dispatcher().addEventListenerWithSceneGraphPriority(back.get(), addNode());
    auto front = oneByOne("front");
    front->onTouchEnded = [this](Touch* t, Event*) {
        note("front ended " + std::to_string(t->getId()));
        // The nested tap ends finger 2 in this same callback; without this check it would start
        // another tap each time and not stop.
        if (t->getId() != 1) return;
        // A whole second touch and a key, delivered while the first end is still going on.
        dispatcher().injectBackKey();
        tap(2, {50, 50});
    };
    dispatcher().addEventListenerWithSceneGraphPriority(front.get(), addNode());

    tap(1, {0, 0});

    EXPECT_EQ(events, (Events{"front began 1", "back began 1", "front ended 1", "back key", "front began 2",
                              "back began 2", "front ended 2", "back ended 2", "back ended 1"}));
    EXPECT_EQ(dispatcher().getActiveTouchCount(), 0u);
}

// "front" ends the finger from inside its begin and then refuses it. The nested end reaches "all"
// although it has not heard a begin, and the outer dispatch must notice that the finger is up:
// neither "back" nor "all" gets a began call, and no record stays behind.
TEST_F(Reentrancy, FingerEndedByANestedDispatchInsideItsBeginIsNotLeftDown) {
    auto all = allAtOnce("all");
    dispatcher().addEventListenerWithFixedPriority(all.get(), 1);
    auto back = oneByOne("back");
    dispatcher().addEventListenerWithSceneGraphPriority(back.get(), addNode());
    auto front = oneByOne("front", false);
    front->onTouchBegan = [this](Touch* t, Event*) {
        note("front began " + std::to_string(t->getId()));
        dispatcher().injectTouchesEnded({{t->getId(), t->getLocation()}});
        return false;
    };
    dispatcher().addEventListenerWithSceneGraphPriority(front.get(), addNode());

    dispatcher().injectTouchesBegan({{1, {0, 0}}});
    dispatcher().injectTouchesMoved({{1, {1, 1}}});  // logged and ignored: the finger is up

    // Once up, the finger is offered to nobody else in the outer dispatch.
    EXPECT_EQ(events, (Events{"front began 1", "all ended [1]"}));
    EXPECT_EQ(dispatcher().getActiveTouchCount(), 0u);
}

// Both one-by-one listeners claim both fingers. While "front" hears the end of finger 1, the
// nested cancel finds only finger 2 left to cancel and tells front, back and the batch. The outer
// dispatch then finishes the end of finger 1 for "back" and "all", so no listener hears both an
// end and a cancel for it.
TEST_F(Reentrancy, FingerEndsOnceEvenWhenCancelledFromInsideItsOwnEnd) {
    auto all = allAtOnce("all");
    dispatcher().addEventListenerWithFixedPriority(all.get(), 1);
    auto back = oneByOne("back");
    dispatcher().addEventListenerWithSceneGraphPriority(back.get(), addNode());
    auto front = oneByOne("front");
    front->onTouchEnded = [this](Touch* t, Event*) {
        note("front ended " + std::to_string(t->getId()));
        dispatcher().injectCancelAllTouches();  // e.g. a screen change started from a button
    };
    dispatcher().addEventListenerWithSceneGraphPriority(front.get(), addNode());

    dispatcher().injectTouchesBegan({{1, {0, 0}}, {2, {0, 0}}});
    // Drops the began lines of both fingers, so that the comparison starts with the end of finger
    // 1.
    events.clear();
    dispatcher().injectTouchesEnded({{1, {0, 0}}});

    // Finger 2 is cancelled by the nested call; finger 1 only ends.
    EXPECT_EQ(events, (Events{"front ended 1", "front cancelled 2", "back cancelled 2", "all cancelled [2]",
                              "back ended 1", "all ended [1]"}));
    EXPECT_EQ(dispatcher().getActiveTouchCount(), 0u);
}

}  // namespace
}  // namespace bw::testing
