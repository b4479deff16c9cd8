/*
 * Checks finding nodes by slash-separated path or by a list of tags, and testing whether a point
 * lies in a node. Each test gets a fresh small scene, and the nodes map gives direct pointers to
 * compare the lookups with. The fixture's scene reference keeps the tree alive, so those pointers
 * hold for the length of the test.
 */
#include "core/NodePath.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/Director.h"
#include "engine/Node.h"

namespace {

// scene
// ├── menu
// │   └── play (tag 2)
// ├── title
// └── hud (tag 1)
//     └── scores (tag 3)
class NodePathTest : public ::testing::Test {
protected:
    // Parents must be added before their children, because add is handed the parent pointer looked
    // up in nodes.
    void SetUp() override {
        scene = bw::Scene::create();
        add(scene.get(), "menu", 0);
        add(nodes["menu"], "play", 2);
        add(scene.get(), "title", 0);
        add(scene.get(), "hud", 1);
        add(nodes["hud"], "scores", 3);
        nodes["scene"] = scene.get();
    }
    // One test runs the scene on the shared director; without the reset it would remain the
    // running scene for later tests.
    void TearDown() override { bw::Director::instance().reset(); }

    void add(bw::Node* parent, const std::string& name, int tag) {
        auto child = bw::Node::create();
        child->setName(name);
        child->setTag(tag);
        parent->addChild(child.get());
        // Only a raw pointer is kept, which relies on the parent holding the child once the local
        // reference goes. Names must be unique in the tree, or a later node would replace an
        // earlier one here.
        nodes[name] = child.get();
    }

    bw::IntrusivePtr<bw::Scene> scene;
    std::map<std::string, bw::Node*> nodes;
};

TEST_F(NodePathTest, WalksNamesParentsAndTheScene) {
    struct Case {
        const char* path;
        const char* expected;  // null: no node
    };
    // All paths start at menu. An empty path or "." stays there, ".." climbs one level, and a
    // leading slash restarts at the scene. Climbing above the scene gives null.
    const Case cases[] = {
        {"", "menu"},          {"play", "play"},         {"play/", "play"},        {"./play", "play"},
        {"../title", "title"}, {"..", "scene"},          {"/hud/scores", "scores"}, {"/", "scene"},
        {"nosuch", nullptr},   {"play/nosuch", nullptr}, {"../../..", nullptr},    {"play//x", nullptr},
    };
    for (const Case& c : cases) {
        bw::Node* found = getNodeByPath(nodes["menu"], c.path);
        EXPECT_EQ(found, c.expected ? nodes[c.expected] : nullptr) << "path [" << c.path << "]";
    }
}

TEST_F(NodePathTest, TrailingSlashFindsTheSameNode) {
    EXPECT_EQ(getNodeByPath(scene.get(), "hud/scores/"), getNodeByPath(scene.get(), "hud/scores"));
}

TEST_F(NodePathTest, LeadingSlashOutsideAnySceneStartsAtTheRunningScene) {
    bw::Director::instance().runWithScene(scene.get());
    bw::Director::instance().step(0);
    auto detached = bw::Node::create();
    EXPECT_EQ(getNodeByPath(detached.get(), "/title"), nodes["title"]);
    // A leading slash needs no start node because the running scene serves as the root; a relative
    // path from null has nothing to start from.
    EXPECT_EQ(getNodeByPath(nullptr, "/hud"), nodes["hud"]);
    EXPECT_EQ(getNodeByPath(nullptr, "hud"), nullptr);
}

TEST_F(NodePathTest, TypedLookupChecksTheType) {
    EXPECT_EQ(getNodeByPath<bw::Scene>(nodes["menu"], ".."), scene.get());
    // The node play exists but is not a Scene, so the typed lookup gives null.
    EXPECT_EQ(getNodeByPath<bw::Scene>(nodes["menu"], "play"), nullptr);
}

// Each tag selects a child one level down: 1 is hud, then 3 is scores. A tag that isn't found ends
// the search with null, while an empty list returns the start node itself.
TEST_F(NodePathTest, TagsPathDescendsByTag) {
    EXPECT_EQ(getNodeByTagsPath(scene.get(), {1, 3}), nodes["scores"]);
    EXPECT_EQ(getNodeByTagsPath(scene.get(), {1, 99, 3}), nullptr);
    EXPECT_EQ(getNodeByTagsPath(scene.get(), {}), scene.get());
    EXPECT_EQ(getNodeByTagsPath(nullptr, {1}), nullptr);
}

TEST_F(NodePathTest, PointInNodeIsStrictlyInsideAndNeedsVisibleAncestors) {
    bw::Node* play = nodes["play"];
    play->setPosition(10, 20);
    // The node now covers x from 10 to 110 and y from 20 to 70, so x = 10 and y = 70 lie exactly
    // on its edges and count as outside.
    play->setContentSize(bw::Size(100, 50));
    EXPECT_TRUE(checkPointInNode(play, bw::Vec2(60, 40), 0));
    EXPECT_FALSE(checkPointInNode(play, bw::Vec2(10, 40)));   // on the left edge
    EXPECT_FALSE(checkPointInNode(play, bw::Vec2(60, 70)));   // on the top edge
    EXPECT_FALSE(checkPointInNode(play, bw::Vec2(200, 40)));
    EXPECT_FALSE(checkPointInNode(nullptr, bw::Vec2(60, 40)));
    // Only the parent is hidden; play keeps its own flag, yet a point inside it no longer counts.
    nodes["menu"]->setVisible(false);
    EXPECT_FALSE(checkPointInNode(play, bw::Vec2(60, 40)));
}

}  // namespace
