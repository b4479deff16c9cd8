// The shipped map decorations: built from "ini/maps/animations/", looping their
// animations, and the dead trees a player can chop for gold.
#include "BattleScreenSupport.h"
#include "battlescreen/Decoration.h"
#include "storage/UserData.h"

namespace {

using BattleDecorations = BattleScreenTest;

// Each pass starts one of the levels 0 to 5 and looks its decorations up by name, so a level map
// that loses a flag, a campfire or a tree fails under its own trace.
TEST_F(BattleDecorations, EveryShippedLevelShowsItsAnimatedAndInteractiveDecorations) {
    for (int level = 0; level < 6; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        start(level);
        for (const char* animated : {"flag", "campfire"}) {
            const std::vector<bw::Node*> found = layer().getDecorations(animated);
            ASSERT_EQ(found.size(), 1u) << animated;
            EXPECT_GT(found[0]->getNumberOfRunningActions(), 0u) << animated << " loops its animation";
            EXPECT_GT(found[0]->getContentSize().width, 0) << animated << " shows its picture";
        }
        const std::vector<bw::Node*> trees = layer().getDecorations("deadtree");
        ASSERT_EQ(trees.size(), 2u);
        for (bw::Node* tree : trees) {
            auto* decoration = dynamic_cast<Decoration*>(tree);
            EXPECT_TRUE(decoration->isInteractive());
            EXPECT_EQ(decoration->getTouchesLeft(), 3);
            EXPECT_EQ(decoration->getScores(), 15);
        }
        EXPECT_EQ(layer().getDecorations("base_point").size(), 1u) << "the hero's post is still found";
        // The scene goes before the director is reset, and both before the next level starts. The
        // raw node pointers found above must not be used past this point.
        scene = nullptr;
        bw::Director::instance().reset();
    }
}

TEST_F(BattleDecorations, ADeadTreeShakesAtEachTapAndPaysWhenChoppedDown) {
    start(0);
    // The counted pointer keeps the tree alive after the last tap removes it, so its parent can
    // still be asked for.
    IntrusivePtr<bw::Node> tree(layer().getDecorations("deadtree").at(0));
    const int gold = board().getMoneyLevel();
    const bw::Size size = tree->getContentSize();
    // The centre of the picture in world coordinates, taken before the first tap sets the tree
    // shaking.
    const bw::Vec2 at = tree->convertToWorldSpace({size.width / 2, size.height / 2});
    tapScreen(at);
    EXPECT_GT(tree->getNumberOfRunningActions(), 0u) << "a tap short of the last shakes it";
    frames(30);
    tapScreen(at);
    // Two of the three taps pay nothing yet.
    EXPECT_EQ(board().getMoneyLevel(), gold);
    tapScreen(at);
    EXPECT_EQ(tree->getParent(), nullptr);
    EXPECT_EQ(board().getMoneyLevel(), gold + 15);
    // The counter defaults to 0, so 1 means the chop was counted once.
    EXPECT_EQ(UserData::shared().get<int>("questlumberjackcounter", 0), 1);
    EXPECT_EQ(layer().getDecorations("deadtree").size(), 1u);
}

TEST_F(BattleDecorations, ADecorationFileThatDescribesNothingIsSkippedWithALogLine) {
    // Written before the start, because the decorations are built while the level starts.
    write("ini/maps/animations/deadtree.xml", "<deadtree/>");
    start(0);
    EXPECT_TRUE(layer().getDecorations("deadtree").empty());
    EXPECT_EQ(layer().getDecorations("flag").size(), 1u) << "the others are built";
    EXPECT_TRUE(log.contains("[ini/maps/animations/deadtree.xml]"));
}

}  // namespace
