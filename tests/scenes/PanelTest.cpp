// The nine-piece panel: corners keep their size, edges and centre fill the gaps; missing
// pieces are reported and never divided by.
#include <cmath>

#include "SceneTestSupport.h"
#include "scenes/BuildReport.h"
#include "scenes/Panel.h"

namespace {

using PanelTest = SceneTest;

TEST_F(PanelTest, PiecesSitOnTheirAnchorsAndStretchOverTheGaps) {
    // Corners 10x10, top and bottom 20x10, sides 10x20, centre 20x20.
    auto node = build(R"(<p type="panel" folder="images/panel_" size="100x60"/>)");
    // The cast gives a raw pointer into what node owns, so node has to stay alive for the whole
    // test.
    auto* panel = dynamic_cast<Panel*>(node.get());
    ASSERT_TRUE(panel);
    const auto& pieces = panel->getFrames();
    ASSERT_EQ(pieces.size(), 9u);
    for (const auto& piece : pieces) ASSERT_TRUE(piece);
    // Slots run row by row from the top left while y grows upwards: index i stands in column i % 3
    // and row i / 3, so 0 is at (0, 60), 4 in the middle and 8 at (100, 0).
    EXPECT_EQ(pieces[0]->getPosition(), bw::Vec2(0, 60));
    EXPECT_EQ(pieces[4]->getPosition(), bw::Vec2(50, 30));
    EXPECT_EQ(pieces[8]->getPosition(), bw::Vec2(100, 0));
    // gapW = 100 - 20 = 80 over 20; gapH = 60 - 20 = 40 over 20.
    for (int i : {1, 7}) EXPECT_FLOAT_EQ(pieces[i]->getScaleX(), 4) << i;
    for (int i : {3, 5}) EXPECT_FLOAT_EQ(pieces[i]->getScaleY(), 2) << i;
    EXPECT_FLOAT_EQ(pieces[4]->getScaleX(), 4);
    EXPECT_FLOAT_EQ(pieces[4]->getScaleY(), 2);
    for (int i : {0, 2, 6, 8}) EXPECT_FLOAT_EQ(pieces[i]->getScale(), 1) << i;

    // A new size lays the pieces out again: the gap is now 40 - 20 = 20 over an edge 20 wide,
    // hence scale 1. The pieces are fetched anew because the earlier ones belong to the old
    // layout.
    panel->setContentSize(bw::Size(40, 40));
    EXPECT_EQ(panel->getChildrenCount(), 9u) << "rebuilt, not added twice";
    EXPECT_FLOAT_EQ(panel->getFrames()[1]->getScaleX(), 1);
}

TEST_F(PanelTest, MissingPiecesAreLoggedAndLeaveNoBrokenScale) {
    bw::LogCapture log;
    auto panel = Panel::create("images/holey_", bw::Size(100, 60));
    ASSERT_TRUE(panel);
    // File names count from 1 but slots from 0, so a missing 2.png leaves slot 1 null and a
    // missing 5.png leaves slot 4 null.
    EXPECT_TRUE(log.contains("[images/holey_2.png]"));
    EXPECT_TRUE(log.contains("[images/holey_5.png]"));
    const auto& pieces = panel->getFrames();
    EXPECT_FALSE(pieces[1]);
    EXPECT_FALSE(pieces[4]);
    for (const auto& piece : pieces) {
        // A missing piece keeps its slot as a null entry, so the other indices do not shift.
        if (!piece) continue;
        EXPECT_TRUE(std::isfinite(piece->getScaleX()) && std::isfinite(piece->getScaleY()));
    }
}

TEST_F(PanelTest, ContentChecksNameEachMissingPieceOnce) {
    xmlLoader::ProblemList problems;
    {
        xmlLoader::ProblemScope scope(&problems);
        build(R"(<p type="panel" folder="images/holey_" size="100x60"/>)");
    }
    std::vector<std::string> messages;
    for (const auto& p : problems.problems) messages.push_back(p.message);
    // Comparing the whole list also pins the order and rules out a second report of the same
    // piece.
    EXPECT_EQ(messages, (std::vector<std::string>{"missing image [images/holey_2.png]",
                                                  "missing image [images/holey_5.png]"}));
}

TEST_F(PanelTest, PiecesOfZeroWidthOrHeightAreLoggedAndNotDividedBy) {
    // Piece 2 is 0 wide, piece 5 is 0 high.
    ImageManager::shared().load_plist("images/flat.plist", "flat");
    bw::LogCapture log;
    auto panel = Panel::create("flat::p", bw::Size(100, 60));
    ASSERT_TRUE(panel);
    const auto& pieces = panel->getFrames();
    // Unlike a missing file, an empty picture still gives a piece; only its scale needs
    // protecting, as 80 / 0 would be infinite.
    ASSERT_TRUE(pieces[1] && pieces[4]);
    EXPECT_EQ(pieces[1]->getContentSize().width, 0);
    EXPECT_TRUE(log.contains("[flat::p2.png]"));
    EXPECT_TRUE(log.contains("[flat::p5.png]"));
    for (const auto& piece : pieces)
        EXPECT_TRUE(std::isfinite(piece->getScaleX()) && std::isfinite(piece->getScaleY()));
}

TEST_F(PanelTest, NoFolderOrNoSizeMeansNoPieces) {
    auto empty = Panel::create("", bw::Size(100, 60));
    EXPECT_EQ(empty->getChildrenCount(), 0u);
    // One zero dimension is enough to leave the panel empty, even with a folder whose pictures
    // exist.
    auto flat = Panel::create("images/panel_", bw::Size(100, 0));
    EXPECT_EQ(flat->getChildrenCount(), 0u);
}

}  // namespace
