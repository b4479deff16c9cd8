// The action manager: tags, pausing with the node's life cycle, and removals from inside
// running actions (own action, own target, other targets).
#include "actions_support.h"

namespace bw::testing {
namespace {

using Journal = std::vector<std::string>;

// The stop takes the first match in order of adding and leaves the rest. One full second then
// separates the copies: x stays 0 because the first move is gone, while y reaches 10 and the
// rotation 90.
TEST_F(ActionsTest, StopByTagStopsOneCopy) {
    auto node = runningNode();
    auto first = node->runAction(MoveBy::create(1, {10, 0}));
    auto second = node->runAction(MoveBy::create(1, {0, 10}));
    auto other = node->runAction(RotateBy::create(1, 90));
    first->setTag(7);
    second->setTag(7);
    other->setTag(8);

    node->stopActionByTag(7);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    EXPECT_EQ(node->getActionByTag(7), second);
    manager().update(1);
    EXPECT_FLOAT_EQ(node->getPositionX(), 0);  // the first copy was stopped
    EXPECT_FLOAT_EQ(node->getPositionY(), 10);
    EXPECT_FLOAT_EQ(node->getRotation(), 90);
}

TEST_F(ActionsTest, StopAllByTagAndStopAll) {
    auto node = runningNode();
    // The tag is set after the action has been added, so a lookup has to read the tag at the time
    // of the call. Matches sit at positions 0, 1 and 3, which covers two neighbours in a row and
    // one behind an action that stays.
    for (int tag : {3, 3, 4, 3}) node->runAction(DelayTime::create(1))->setTag(tag);
    node->stopAllActionsByTag(3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(node->getActionByTag(3), nullptr);
    EXPECT_NE(node->getActionByTag(4), nullptr);
    node->stopAllActions();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    // With its last action gone, the node must no longer count as a target, even though no frame
    // has run since.
    EXPECT_EQ(manager().getTargetCount(), 0u);
}

TEST_F(ActionsTest, StopActionStopsItAndOnlyIt) {
    Journal journal;
    auto node = runningNode();
    auto probe = Probe::create("p", 1, &journal);  // held here, so it outlives its run
    node->runAction(probe);
    node->runAction(DelayTime::create(1));
    node->stopAction(probe.get());
    // No frame has run, so no update appears: runAction itself starts the action, and stopAction
    // stops it before returning.
    EXPECT_EQ(journal, (Journal{"p start", "p stop"}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    node->stopAction(probe.get());  // no longer running: nothing happens
    EXPECT_EQ(journal.size(), 2u);
}

// Only time spent running counts. The frames of 0.5 before entering and 0.25 after leaving are
// lost to the action, and the two frames of 0.5 in between and at the end add up to its one
// second: x goes 0, 5, 5, 10.
TEST_F(ActionsTest, ActionsWaitWhileTheNodeIsNotRunning) {
    auto scene = Scene::create();
    scene->onEnter();
    auto node = Node::create();
    node->runAction(MoveBy::create(1, {10, 0}));
    manager().update(0.5f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 0);
    EXPECT_TRUE(manager().isTargetPaused(node.get()));

    scene->addChild(node.get());  // enters: resumes
    manager().update(0.5f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 5);

    // The false argument is what keeps the move. A plain removeFromParent drops the actions, as
    // RemovalWithCleanupDropsActions shows.
    node->removeFromParentAndCleanup(false);  // exits: paused, actions kept
    manager().update(0.25f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 5);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);

    scene->addChild(node.get());
    manager().update(0.5f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10);
}

// The pause belongs to the node and not to single actions, so an action added to a paused node is
// held as well. The second spent paused is not made up on resume: the move needs the whole second
// frame to reach 10.
TEST_F(ActionsTest, ExplicitPauseHoldsActionsAddedLater) {
    auto node = runningNode();
    node->pause();
    node->runAction(MoveBy::create(1, {10, 0}));
    manager().update(1);
    EXPECT_FLOAT_EQ(node->getPositionX(), 0);
    node->resume();
    manager().update(1);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10);
}

TEST_F(ActionsTest, RemovalWithCleanupDropsActions) {
    auto scene = runningNode();
    auto node = Node::create();
    scene->addChild(node.get());
    node->runAction(MoveBy::create(1, {10, 0}));
    node->removeFromParent();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    // Back under a running parent the node would resume whatever it still had, so x staying at 0
    // shows that the move was dropped and not merely paused.
    scene->addChild(node.get());
    manager().update(1);
    EXPECT_FLOAT_EQ(node->getPositionX(), 0);
}

// The callback removes its own node: the node is alive during the call, the rest of the
// sequence and the node's other actions do not run, and the node goes afterwards.
TEST_F(ActionsTest, CallbackRemovingItsOwnTarget) {
    Journal journal;
    bool destroyed = false;
    auto parent = runningNode();
    {
        // The block ends the test's own reference before the update. From then on the parent holds
        // the node, and once the callback has removed it, only the running update can keep it
        // alive.
        auto node = make_intrusive<Watched>(&destroyed);
        node->setName("doomed");
        parent->addChild(node.get());
        node->runAction(Sequence::create(CallFunc::create([&](Node* self) {
                                             self->removeFromParent();
                                             // Reading the name after the removal touches the node
                                             // on purpose: had the removal destroyed it at once,
                                             // this would read freed memory.
                                             journal.push_back("removed " + self->getName());
                                         }),
                                         note(journal, "later part")));
        // This instant is due in the same frame as the sequence, so its absence from the journal
        // shows that the removal also reaches actions not yet stepped.
        node->runAction(note(journal, "later action"));
    }
    manager().update(1);
    EXPECT_EQ(journal, (Journal{"removed doomed"}));
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(manager().getTargetCount(), 0u);
}

// The frame of 5 covers the whole sequence of 1.5 seconds. p1 gets its final update and its stop,
// then the callback stops the sequence from inside its own step. p2 has not started by then, so it
// must get neither a start nor a stop.
TEST_F(ActionsTest, CallbackStoppingItsOwnSequence) {
    Journal journal;
    auto node = runningNode();
    node->runAction(Sequence::create(Probe::create("p1", 0.5f, &journal), CallFunc::create([](Node* n) { n->stopAllActions(); }),
                                     Probe::create("p2", 1, &journal)));
    manager().update(5);
    EXPECT_EQ(journal, (Journal{"p1 start", "p1 update 1", "p1 stop"}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    // A further frame shows that the stopped sequence is not picked up again.
    manager().update(5);
    EXPECT_EQ(journal.size(), 3u);
}

// Targets are stepped in order of arrival; the first removes what the second would run.
TEST_F(ActionsTest, RemovingAnotherTargetsActionsMidUpdate) {
    struct Row {
        const char* name;
        std::function<void(Node* parent, Node* victim)> strike;
    } rows[] = {
        {"stop its actions", [](Node*, Node* victim) { victim->stopAllActions(); }},
        {"stop by tag", [](Node*, Node* victim) { victim->stopActionByTag(9); }},
        {"remove it from the tree", [](Node* parent, Node* victim) { parent->removeChild(victim); }},
        {"pause it", [](Node*, Node* victim) { victim->pause(); }},
    };
    for (const Row& r : rows) {
        Journal journal;
        bool destroyed = false;
        auto parent = runningNode();
        auto first = Node::create();
        parent->addChild(first.get());
        // A plain pointer, so the test does not keep the victim alive. The parent does, until a
        // strike or removeAllChildren lets it go.
        Node* victim = nullptr;
        {
            auto v = make_intrusive<Watched>(&destroyed);
            parent->addChild(v.get());
            victim = v.get();
        }
        first->runAction(CallFunc::create([&] { r.strike(parent.get(), victim); }));
        // Added after the first node's action, so the victim's turn comes second in the same
        // frame. Swapping the two runAction calls would let it run before the strike. Tag 9 is the
        // one the "stop by tag" row looks for.
        victim->runAction(note(journal, "victim ran"))->setTag(9);
        manager().update(1);
        EXPECT_TRUE(journal.empty()) << r.name;
        EXPECT_EQ(first->getNumberOfRunningActions(), 0u) << r.name;
        // In the pause row the victim still has its action waiting here. Removal must drop that
        // too, and nothing in the manager may keep the node alive.
        parent->removeAllChildren();
        EXPECT_TRUE(destroyed) << r.name;
    }
}

// A node destroyed from inside another node's action leaves nothing dangling behind.
TEST_F(ActionsTest, TargetDestroyedByAnotherTargetsCallback) {
    bool destroyed = false;
    auto killer = runningNode();
    // This is the only reference the test holds, and the two nodes are not related, so resetting
    // it in the callback ends the victim in the middle of the update.
    IntrusivePtr<Node> victim = make_intrusive<Watched>(&destroyed);
    victim->onEnter();
    // An endless action cannot finish by itself, so a target count of 0 at the end can only come
    // from the node's destruction. It is added before the killer's action, so the victim has
    // already been stepped when it is destroyed.
    victim->runAction(RepeatForever::create(MoveBy::create(1, {1, 0})));
    killer->runAction(CallFunc::create([&] { victim.reset(); }));
    manager().update(1);
    EXPECT_TRUE(destroyed);
    // A second frame would step the destroyed node if the manager still had an entry for it.
    manager().update(1);
    EXPECT_EQ(manager().getTargetCount(), 0u);
}

TEST_F(ActionsTest, ActionsAddedDuringUpdateWaitForTheNextFrame) {
    Journal journal;
    auto a = runningNode();
    auto b = runningNode();
    a->runAction(CallFunc::create([&] {
        a->runAction(note(journal, "same target"));
        b->runAction(note(journal, "later target"));
        // Nothing keeps this node after the statement, so it goes at once and takes its action
        // with it.
        runningNode()->runAction(note(journal, "new target"));
    }));
    manager().update(1);
    EXPECT_TRUE(journal.empty());
    manager().update(1);
    EXPECT_EQ(journal, (Journal{"same target", "later target"}));  // the new node is gone already
}

TEST_F(ActionsTest, AnActionRunsOnOneNodeAtATime) {
    LogCapture logs;
    auto a = runningNode(), b = runningNode();
    auto move = MoveBy::create(1, {10, 0});
    a->runAction(move);
    // The second node is refused while the first still runs the action: one line is logged, the
    // second node gets nothing, and the first run goes on undisturbed to 10.
    b->runAction(move);
    EXPECT_EQ(b->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(logs.count("already running"), 1u);
    manager().update(1);
    EXPECT_FLOAT_EQ(a->getPositionX(), 10);
    b->runAction(move);  // finished: may run again
    EXPECT_EQ(b->getNumberOfRunningActions(), 1u);
}

// Actions run first in every frame, with the frame time scaled by the global time scale.
TEST_F(ActionsTest, DirectorDrivesActionsWithTheTimeScale) {
    auto scene = Scene::create();
    auto node = Node::create();
    scene->addChild(node.get());
    Director::instance().runWithScene(scene.get());
    Director::instance().step(0);
    node->runAction(MoveBy::create(1, {10, 0}));
    Director::instance().getScheduler().setTimeScale(2);
    // A step of 0.25 at time scale 2 gives the action 0.5 seconds, half of its move, so x is 5.
    Director::instance().step(0.25f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 5);
}

TEST_F(ActionsTest, BadFrameTimesDoNotRunActionsBackwards) {
    auto node = runningNode();
    node->runAction(MoveBy::create(1, {10, 0}));
    // A negative or NaN frame must count as no time. If -5 were subtracted, the later half second
    // would not bring x to 5; if NaN were added, it would spread to the elapsed time and the
    // position.
    manager().update(-5);
    manager().update(std::nanf(""));
    EXPECT_FLOAT_EQ(node->getPositionX(), 0);
    manager().update(0.5f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 5);
}

}  // namespace
}  // namespace bw::testing
