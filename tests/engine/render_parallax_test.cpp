// Parallax: children follow offset + ratio × absolute position of the parallax node.
#include "engine/ParallaxNode.h"
#include "engine/Sprite.h"
#include "render_test_support.h"

using namespace bw;
using namespace bw::testing;

namespace {

using ParallaxTest = RenderTest;

struct ParallaxCase {
    Vec2 ratio, offset, parallaxPosition;
    Vec2 expectedWorld;
};

TEST_F(ParallaxTest, ChildWorldPositionIsOffsetPlusRatioTimesPosition) {
    // The sum is taken on each axis by itself: in the last row x = 5 + 2 × -30 = -55 and y = 5 + 0
    // × 40 = 5.
    const ParallaxCase cases[] = {
        {{1, 1}, {10, 20}, {100, 50}, {110, 70}},   // moves with the node
        {{0, 0}, {10, 20}, {100, 50}, {10, 20}},    // stays still on screen
        {{0.5f, 1}, {0, 0}, {100, 50}, {50, 50}},   // half speed horizontally
        {{2, 0}, {5, 5}, {-30, 40}, {-55, 5}},
    };
    for (const auto& c : cases) {
        auto root = Node::create();
        auto p = ParallaxNode::create();
        root->addChild(p.get());
        auto child = Node::create();
        p->addChild(child.get(), 0, c.ratio, c.offset);
        p->setPosition(c.parallaxPosition);
        // The node moved after the child was added, and nothing is rendered here, so this call
        // stands in for the visit that would otherwise place the child.
        p->updateChildPositions();
        expectNear(child->convertToWorldSpace({0, 0}), c.expectedWorld);
    }
}

TEST_F(ParallaxTest, AncestorsPositionsCountAndVisitingUpdates) {
    auto root = Node::create();
    auto holder = Node::create();
    root->addChild(holder.get());
    auto p = ParallaxNode::create();
    holder->addChild(p.get());
    auto s = Sprite::create("sprite.png");
    p->addChild(s.get(), 0, {0.5f, 0.5f}, {0, 0});
    holder->setPosition(100, 0);
    // The absolute position adds up along the ancestors: (100, 0) + (0, 40) = (100, 40), and half
    // of that puts the child at (50, 20).
    p->setPosition(0, 40);
    renderer.render(*root);  // the visit places the child
    expectNear(s->convertToWorldSpaceAR({0, 0}), {50, 20});
    auto q = renderer.quadsOf(s.get());
    ASSERT_EQ(q.size(), 1u);
    // The sprite is 32 × 16 and centred on its position, so its bottom-left corner is (34, 12).
    // This shows that the quad was built after the child had been placed.
    expectNear(q[0].corners[BL], {50 - 16, 20 - 8});
}

TEST_F(ParallaxTest, RemovedChildForgetsItsPlacementAndPlainChildrenStayPut) {
    auto p = ParallaxNode::create();
    auto a = Node::create();
    p->addChild(a.get(), 1, {0.5f, 0.5f}, {3, 4});
    Vec2 ratio, offset;
    ASSERT_TRUE(p->getChildParallax(a.get(), ratio, offset));
    EXPECT_EQ(ratio, Vec2(0.5f, 0.5f));
    EXPECT_EQ(offset, Vec2(3, 4));
    EXPECT_EQ(a->getLocalZOrder(), 1);
    // The local pointer keeps the node alive after its parent lets go, so it can still be asked
    // about here and added again below.
    a->removeFromParent();
    EXPECT_FALSE(p->getChildParallax(a.get(), ratio, offset));

    auto plain = Node::create();
    plain->setPosition(7, 8);
    p->addChild(plain.get());
    p->setPosition(50, 50);
    p->updateChildPositions();
    // A child added without a ratio is an ordinary child: it moves fully with the node, to (50 +
    // 7, 50 + 8).
    expectNear(plain->convertToWorldSpace({0, 0}), {57, 58});

    // Re-adding with new parameters replaces the old ones.
    p->addChild(a.get(), 0, {0, 0}, {1, 1});
    // The node is already a child at this point. The count of 2 below, this one and the plain one,
    // shows that adding it twice doesn't list it twice.
    p->addChild(a.get(), 2, {1, 1}, {2, 2});
    ASSERT_TRUE(p->getChildParallax(a.get(), ratio, offset));
    EXPECT_EQ(offset, Vec2(2, 2));
    EXPECT_EQ(p->getChildrenCount(), 2u);
}

}  // namespace
