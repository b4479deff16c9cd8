/*
 * Checks the scene tree on small trees built by hand, without starting the Director: reference
 * counts, transforms, child order, lookup, cascaded colours, and entering or leaving a scene. Most
 * tests build parents and children, change one property and compare what the tree then reports
 * with values worked out by hand. Ownership runs through all of it: a parent holds a reference to
 * each child, so a local pointer may go out of scope once its node has been added.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/Director.h"
#include "engine/Node.h"

using namespace bw;

namespace {

// The transforms use floating-point sines and cosines, so points are compared within a tolerance.
void expectNear(const Vec2& a, const Vec2& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}

TEST(Ref, StartsWithOneReferenceAndUniqueIds) {
    auto a = make_intrusive<Node>();
    auto b = make_intrusive<Node>();
    EXPECT_EQ(a->referenceCount(), 1u);
    EXPECT_NE(a->id(), 0u);
    EXPECT_NE(a->id(), b->id());
    IntrusivePtr<Node> copy = a;
    EXPECT_EQ(a->referenceCount(), 2u);
    // Going through a second name for the same pointer makes this a true self-assignment. The
    // count must stay at 2, one each for `a` and `copy`.
    IntrusivePtr<Node>& same = copy;
    copy = same;  // self-assignment keeps the reference
    EXPECT_EQ(a->referenceCount(), 2u);
}

struct TransformCase {
    const char* name;
    Vec2 position, anchor;
    Size size;
    float scaleX, scaleY, rotation, skewX, skewY;
    Vec2 local, expectedParent;
};

TEST(Node, TransformsMapPointsAndRoundTrip) {
    // The anchor is the point of the node that lands on its position. For "scale about anchor"
    // that is (5, 5), placed at (0, 0); the point (10, 10) is (5, 5) away from it, which scales by
    // 2 and 3 to (10, 15).
    const TransformCase cases[] = {
        {"identity", {0, 0}, {0, 0}, {10, 10}, 1, 1, 0, 0, 0, {3, 4}, {3, 4}},
        {"translate", {100, 50}, {0, 0}, {10, 10}, 1, 1, 0, 0, 0, {3, 4}, {103, 54}},
        {"anchor centre", {100, 50}, {0.5f, 0.5f}, {10, 20}, 1, 1, 0, 0, 0, {5, 10}, {100, 50}},
        {"scale about anchor", {0, 0}, {0.5f, 0.5f}, {10, 10}, 2, 3, 0, 0, 0, {10, 10}, {10, 15}},
        // Clockwise positive with y up: local +x ends up pointing down.
        {"rotate 90", {0, 0}, {0, 0}, {10, 10}, 1, 1, 90, 0, 0, {1, 0}, {0, -1}},
        {"skew x 45", {0, 0}, {0, 0}, {10, 10}, 1, 1, 0, 45, 0, {0, 1}, {1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto n = Node::create();
        n->setContentSize(c.size);
        n->setAnchorPoint(c.anchor);
        n->setPosition(c.position);
        n->setScale(c.scaleX, c.scaleY);
        n->setRotation(c.rotation);
        n->setSkewX(c.skewX);
        n->setSkewY(c.skewY);
        expectNear(n->getNodeToParentTransform().apply(c.local), c.expectedParent);
        // The node has no parent, so world space and parent space are the same here, and the
        // inverse must bring the point back.
        expectNear(n->convertToNodeSpace(n->convertToWorldSpace(c.local)), c.local);
    }
}

TEST(Node, WorldTransformComposesParents) {
    auto parent = Node::create();
    parent->setPosition(100, 100);
    parent->setScale(2);
    auto child = Node::create();
    child->setPosition(10, 0);
    child->setRotation(90);
    parent->addChild(child.get());
    // The child turns (1, 0) into (0, -1) and shifts it to (10, -1). The parent doubles that to
    // (20, -2) and adds 100, giving (120, 98).
    expectNear(child->convertToWorldSpace({1, 0}), {120, 98});
    expectNear(child->convertToNodeSpace({120, 98}), {1, 0});
    child->setContentSize({4, 2});
    // The box is in the parent's space: the quarter turn swaps 4 x 2 to 2 x 4, and the parent's
    // scale of 2 does not enter.
    Rect box = child->getBoundingBox();
    EXPECT_NEAR(box.size.width, 2, 1e-3);
    EXPECT_NEAR(box.size.height, 4, 1e-3);
}

TEST(Node, StableZOrderForEqualLocalZ) {
    auto parent = Node::create();
    std::vector<IntrusivePtr<Node>> kids;
    const int zs[] = {1, 0, 1, -1, 0, 1};
    for (int i = 0; i < 6; ++i) {
        kids.push_back(Node::create());
        kids.back()->setTag(i);
        parent->addChild(kids.back().get(), zs[i]);
    }
    std::vector<int> order;
    for (Node* c : parent->getChildren()) order.push_back(c->getTag());
    // Tag 3 has z -1, tags 1 and 4 have z 0, and tags 0, 2 and 5 have z 1, each group in the order
    // of adding.
    EXPECT_EQ(order, (std::vector<int>{3, 1, 4, 0, 2, 5}));
    // Re-setting z moves the node behind its new equals.
    kids[0]->setLocalZOrder(0);
    // Going to 0 and back counts as a new arrival, so tag 0 now follows 2 and 5 though its z is
    // what it was.
    kids[0]->setLocalZOrder(1);
    order.clear();
    for (Node* c : parent->getChildren()) order.push_back(c->getTag());
    EXPECT_EQ(order, (std::vector<int>{3, 1, 4, 2, 5, 0}));
}

// Few children are ordered in place, many by the library: either way by z, equals in the
// order they came.
TEST(Node, ChildrenOfEveryCountAreOrderedByZThenArrival) {
    for (int count : {2, 7, 16, 17, 40}) {
        auto parent = Node::create();
        std::vector<std::pair<int, int>> expected;  // z, tag
        for (int i = 0; i < count; ++i) {
            // Mixes the order so that sorting has work to do. For 7 children z runs 2, 1, 0, -1,
            // 2, 1, 0, with equal values four places apart. `count - i` is at least 1, so the
            // remainder is not negative.
            const int z = (count - i) % 4 - 1;
            auto kid = Node::create();
            kid->setTag(i);
            parent->addChild(kid.get(), z);
            expected.emplace_back(z, i);
        }
        // Compares z alone; the stable sort keeps equals in order of arrival, which is the rule
        // under test.
        std::stable_sort(expected.begin(), expected.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<int> order, wanted;
        for (Node* c : parent->getChildren()) order.push_back(c->getTag());
        for (const auto& [z, tag] : expected) wanted.push_back(tag);
        EXPECT_EQ(order, wanted) << count << " children";
    }
}

TEST(Node, LookupByNameAndTag) {
    auto parent = Node::create();
    auto a = Node::create();
    auto b = Node::create();
    // The type of the third argument picks the overload: text sets the name, an integer the tag.
    parent->addChild(a.get(), 0, "alpha");
    parent->addChild(b.get(), 0, 7);
    EXPECT_EQ(parent->getChildByName("alpha"), a.get());
    EXPECT_EQ(parent->getChildByTag(7), b.get());
    EXPECT_EQ(parent->getChildByName("none"), nullptr);
    EXPECT_EQ(a->getParent(), parent.get());
}

TEST(Node, CascadedOpacityAndColour) {
    auto parent = Node::create();
    auto child = Node::create();
    auto grandchild = Node::create();
    parent->addChild(child.get());
    child->addChild(grandchild.get());
    parent->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 255) << "no cascade by default";
    parent->setCascadeOpacityEnabled(true);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 255) << "child itself does not cascade";
    child->setCascadeOpacityEnabled(true);
    // Own and inherited opacity multiply: 128 * 128 / 255 is about 64. The grandchild's own
    // opacity is still 255, so it shows the child's 64 unchanged.
    child->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 64);

    parent->setCascadeColorEnabled(true);
    parent->setColor({255, 0, 128});
    EXPECT_EQ(child->getDisplayedColor(), Color3B(255, 0, 128));
    // The cascade changes what is displayed, while the node's own colour stays as it was set.
    EXPECT_EQ(child->getColor(), Color3B::white());
}

// Looks at isRunning before calling the base, which changes it, so only real changes of state are
// counted and repeated calls are not.
class Counting : public Node {
public:
    int enters = 0, exits = 0;
    void onEnter() override {
        if (!isRunning()) ++enters;
        Node::onEnter();
    }
    void onExit() override {
        if (isRunning()) ++exits;
        Node::onExit();
    }
};

TEST(Node, EnterExitToleratesRedundantCallsAndRunsExitHook) {
    auto scene = Scene::create();
    auto n = make_intrusive<Counting>();
    int hooks = 0;
    n->setOnExitCallback([&] { ++hooks; });
    scene->addChild(n.get());
    scene->onEnter();
    scene->onEnter();
    EXPECT_TRUE(n->isRunning());
    EXPECT_EQ(n->enters, 1);
    EXPECT_EQ(n->getScene(), scene.get());
    scene->onExit();
    scene->onExit();
    EXPECT_EQ(n->exits, 1);
    EXPECT_EQ(hooks, 1);
}

TEST(Node, RemovalDuringParentIterationIsSafe) {
    auto parent = Node::create();
    for (int i = 0; i < 5; ++i) {
        auto c = Node::create();
        c->setTag(i);
        parent->addChild(c.get());
    }
    std::vector<int> seen;
    parent->forEachChild([&](Node* c) {
        seen.push_back(c->getTag());
        if (c->getTag() == 1) {
            // Tag 3 is gone before the walk reaches it and must be skipped, while 2 and 4 must
            // still be visited. The node being visited is removed last, because `c` may not be
            // used after that.
            parent->getChildByTag(3)->removeFromParent();  // a later sibling
            c->removeFromParent();                         // itself (last reference)
        }
    });
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 4}));
    EXPECT_EQ(parent->getChildrenCount(), 3u);
    EXPECT_EQ(parent->getChildByTag(1), nullptr);
}

TEST(Node, MovingAChildKeepsItAlive) {
    auto a = Node::create();
    auto b = Node::create();
    Node* child = new Node();
    a->addChild(child);
    // The node starts with one reference and addChild takes a second; giving up the first leaves
    // `a` as sole owner. The move to `b` must therefore take its reference before `a` lets go, or
    // the child would die on the way.
    child->release();  // now owned by a only
    b->addChild(child);
    EXPECT_EQ(child->getParent(), b.get());
    EXPECT_EQ(a->getChildrenCount(), 0u);
    EXPECT_EQ(child->referenceCount(), 1u);
}

}  // namespace
