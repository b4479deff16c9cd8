// The draw list: order by global z, local z and tree order; clip push/pop around the right
// quads, also after sorting; transforms in the quads' corners.
#include <cmath>
#include <map>
#include <string>

#include "engine/ClippingNode.h"
#include "engine/Sprite.h"
#include "render_test_support.h"

using namespace bw;
using namespace bw::testing;

namespace {

class DrawOrderTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        root = Node::create();
        texture = TextureCache::instance().addImage("sprite.png");
        ASSERT_TRUE(texture);
    }
    // A sprite added under `parent` and named for the trace.
    Sprite* sprite(Node* parent, const std::string& name, int localZ = 0, float globalZ = 0) {
        auto s = Sprite::createWithTexture(texture.get());
        s->setGlobalZOrder(globalZ);
        parent->addChild(s.get(), localZ);
        names[s->id()] = name;
        return s.get();
    }
    // "a b [ c ] d": quads by name, clips as brackets.
    std::string trace() {
        renderer.render(*root);
        std::string out;
        for (const auto& c : renderer.commands()) {
            if (!out.empty()) out += ' ';
            if (c.type == DrawCommandType::Quad) out += names[c.quad.nodeId];
            else if (c.type == DrawCommandType::PushClip) out += '[';
            else out += ']';
        }
        return out;
    }

    IntrusivePtr<Node> root;
    IntrusivePtr<Texture> texture;
    std::map<uint32_t, std::string> names;
};

TEST_F(DrawOrderTest, LocalZThenOrderOfAdditionAndParentBetweenNegativeAndPositiveChildren) {
    Sprite* parent = sprite(root.get(), "parent");
    sprite(parent, "plus1", 1);
    sprite(parent, "zeroA", 0);
    sprite(parent, "minus1", -1);
    sprite(parent, "zeroB", 0);
    sprite(root.get(), "sibling");
    EXPECT_EQ(trace(), "minus1 parent zeroA zeroB plus1 sibling");
}

TEST_F(DrawOrderTest, GlobalZComesFirstAndEqualGlobalZKeepsTreeOrder) {
    auto early = Node::create();
    root->addChild(early.get());
    sprite(early.get(), "top", 0, 10);
    sprite(early.get(), "a");
    sprite(root.get(), "below", 0, -2);
    sprite(root.get(), "b");
    sprite(root.get(), "top2", 0, 10);
    EXPECT_EQ(trace(), "below a b top top2");
}

TEST_F(DrawOrderTest, ContainerGlobalZLiftsItsWholeSubtreeUnlessAChildSetsItsOwn) {
    auto menu = Node::create();
    menu->setGlobalZOrder(99999);
    root->addChild(menu.get());
    sprite(menu.get(), "button");
    sprite(menu.get(), "backdrop", -1);
    sprite(menu.get(), "sunk", 0, -5);
    sprite(root.get(), "hud");
    EXPECT_EQ(trace(), "sunk hud backdrop button");
}

TEST_F(DrawOrderTest, InvisibleSubtreeDrawsNothing) {
    Sprite* a = sprite(root.get(), "a");
    sprite(a, "child");
    sprite(root.get(), "b");
    a->setVisible(false);
    EXPECT_EQ(trace(), "b");
}

TEST_F(DrawOrderTest, NestedClipsIntersectAndRestoreTheOuterClip) {
    auto outer = ClippingNode::create(Rect(0, 0, 100, 100));
    root->addChild(outer.get());
    sprite(outer.get(), "in_outer");
    auto inner = ClippingNode::create(Rect(50, 50, 100, 100));
    outer->addChild(inner.get());
    sprite(inner.get(), "in_inner");
    sprite(outer.get(), "after_inner");
    sprite(root.get(), "outside");

    EXPECT_EQ(trace(), "[ in_outer [ in_inner ] after_inner ] outside");
    const auto& cmds = renderer.commands();
    ASSERT_EQ(cmds.size(), 8u);
    EXPECT_EQ(cmds[0].clip, Rect(0, 0, 100, 100));
    EXPECT_EQ(cmds[2].clip, Rect(50, 50, 50, 50));  // the inner window cut by the outer one
    EXPECT_TRUE(cmds[4].clipActive);                // the inner pop restores the outer clip
    EXPECT_EQ(cmds[4].clip, Rect(0, 0, 100, 100));
    EXPECT_FALSE(cmds[6].clipActive);  // the outer pop ends clipping
}

TEST_F(DrawOrderTest, ClipRectangleFollowsTheNodeTransformToWorldSpace) {
    auto holder = Node::create();
    holder->setPosition(200, 100);
    holder->setScale(2);
    root->addChild(holder.get());
    auto clip = ClippingNode::create(Rect(10, 10, 20, 30));
    holder->addChild(clip.get());
    sprite(clip.get(), "s");
    trace();
    ASSERT_EQ(renderer.commands().front().type, DrawCommandType::PushClip);
    EXPECT_EQ(renderer.commands().front().clip, Rect(220, 120, 40, 60));
}

TEST_F(DrawOrderTest, DisjointNestedClipIsEmptyNotTheOuterOne) {
    auto outer = ClippingNode::create(Rect(0, 0, 10, 10));
    root->addChild(outer.get());
    auto inner = ClippingNode::create(Rect(50, 50, 10, 10));
    outer->addChild(inner.get());
    sprite(inner.get(), "hidden");
    trace();
    ASSERT_GE(renderer.commands().size(), 3u);
    const DrawCommand& innerPush = renderer.commands()[1];
    ASSERT_EQ(innerPush.type, DrawCommandType::PushClip);
    EXPECT_EQ(innerPush.clip.size.width * innerPush.clip.size.height, 0.0f);
}

TEST_F(DrawOrderTest, ChildLiftedByGlobalZStaysClippedByItsAncestor) {
    auto clip = ClippingNode::create(Rect(0, 0, 10, 10));
    root->addChild(clip.get());
    sprite(clip.get(), "a");
    sprite(clip.get(), "lifted", 0, 5);
    sprite(clip.get(), "b");
    sprite(root.get(), "free");
    EXPECT_EQ(trace(), "[ a b ] free [ lifted ]");
    EXPECT_EQ(renderer.commands()[5].clip, Rect(0, 0, 10, 10));
}

TEST_F(DrawOrderTest, DisabledClippingNodeOnlyKeepsTheOuterClip) {
    auto outer = ClippingNode::create(Rect(0, 0, 10, 10));
    root->addChild(outer.get());
    auto inner = ClippingNode::create(Rect(5, 5, 10, 10));
    inner->setClippingEnabled(false);
    outer->addChild(inner.get());
    sprite(inner.get(), "s");
    EXPECT_EQ(trace(), "[ s ]");
    EXPECT_EQ(renderer.commands()[0].clip, Rect(0, 0, 10, 10));
}

TEST_F(DrawOrderTest, QuadCornersCarryTheFullTransform) {
    auto holder = Node::create();
    holder->setPosition(100, 50);
    holder->setRotation(90);  // clockwise
    root->addChild(holder.get());
    Sprite* s = sprite(holder.get(), "s");  // 32 × 16, centred on the holder's origin
    s->setScale(2, 1);
    trace();
    auto quads = renderer.quads();
    ASSERT_EQ(quads.size(), 1u);
    // Before rotation the corners span x in [-32, 32], y in [-8, 8]; a clockwise quarter
    // turn maps (x, y) to (y, -x).
    expectNear(quads[0].corners[BL], {100 - 8, 50 + 32});
    expectNear(quads[0].corners[BR], {100 - 8, 50 - 32});
    expectNear(quads[0].corners[TL], {100 + 8, 50 + 32});
    expectNear(quads[0].corners[TR], {100 + 8, 50 - 32});
}

TEST_F(DrawOrderTest, QuadCarriesColourOpacityBlendAndSampling) {
    Sprite* s = sprite(root.get(), "s");
    s->setColor(Color3B(10, 20, 30));
    s->setOpacity(100);
    s->setBlendFunc(BlendFunc::additive());
    s->setPixelated(true);
    trace();
    auto q = renderer.quadsOf(s);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].color, Color3B(10, 20, 30));
    EXPECT_EQ(q[0].opacity, 100);
    EXPECT_EQ(q[0].blend, BlendFunc::additive());
    EXPECT_TRUE(q[0].nearest);
    EXPECT_EQ(q[0].texture, texture.get());
    EXPECT_EQ(q[0].textureId, texture->id());
}

TEST_F(DrawOrderTest, EachFrameStartsFromAnEmptyList) {
    sprite(root.get(), "s");
    renderer.render(*root);
    renderer.render(*root);
    EXPECT_EQ(renderer.commands().size(), 1u);
    EXPECT_EQ(renderer.frames(), 2u);
}

TEST_F(DrawOrderTest, DirectorDrawsTheRunningSceneAsOneFrame) {
    Director& d = Director::instance();
    d.reset();
    auto scene = Scene::create();
    sprite(scene.get(), "s");
    d.runWithScene(scene.get());
    d.step(0);
    d.drawScene(renderer);
    EXPECT_EQ(renderer.frames(), 1u);
    EXPECT_EQ(renderer.quads().size(), 1u);
    d.reset();
}

}  // namespace

namespace {

// Frames in a row whose global z change between them (as units walking up and down the
// map do): each frame's list is sorted by that frame's z, whatever the last order was.
TEST_F(DrawOrderTest, EveryFrameIsOrderedByItsOwnGlobalZ) {
    Sprite* a = sprite(root.get(), "a", 0, 3);
    Sprite* b = sprite(root.get(), "b", 0, 1);
    Sprite* c = sprite(root.get(), "c", 0, 2);
    struct Frame {
        float a, b, c;
        const char* order;
    };
    const Frame frames[] = {
        {3, 1, 2, "b c a"},
        {3, 1, 2, "b c a"},  // unchanged
        {3, 1, 0, "c b a"},  // c steps down past b
        {1, 1, 0, "c a b"},  // a tie keeps tree order
        {1, 1, 1, "a b c"},  // all tied: tree order, though the last order was sorted
        {2, 1, 0, "c b a"},
        {0, 1, 2, "a b c"},  // the exact reverse of the last order
    };
    for (const Frame& f : frames) {
        a->setGlobalZOrder(f.a);
        b->setGlobalZOrder(f.b);
        c->setGlobalZOrder(f.c);
        EXPECT_EQ(trace(), f.order) << "z " << f.a << " " << f.b << " " << f.c;
    }
    // The same z, but the tree order of two siblings swapped.
    a->setGlobalZOrder(5);
    b->setGlobalZOrder(5);
    c->setGlobalZOrder(0);
    EXPECT_EQ(trace(), "c a b");
    root->reorderChild(a, 1);
    EXPECT_EQ(trace(), "c b a");
    // A quad more, then one fewer, at the same z as the others.
    Sprite* d = sprite(root.get(), "d", 0, 5);
    EXPECT_EQ(trace(), "c b d a");
    d->removeFromParent();
    EXPECT_EQ(trace(), "c b a");
}

}  // namespace
