/*
 * Tests the path from a rule text to a scaled node: strToStrech reads size, mode and clamps, and
 * strechNode applies them. A table checks the parsed fields one by one; the fixture's node
 * measures 100x20, so the scale factors are the rule's size divided by that.
 */
#include "core/Strech.h"

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/Node.h"

namespace {

struct RuleCase {
    const char* text;
    bw::Size size;
    // In the table 0 is min, 1 max, 2 x, 3 y, 4 xy, and 5 is expected when no mode could be read.
    int mode;
    // -1 stands for a clamp the text leaves unset.
    float maxX, maxY, minX, minY;
    bool logged;
};

class StrToStrechTest : public ::testing::TestWithParam<RuleCase> {};

TEST_P(StrToStrechTest, ReadsSizeModeAndClamps) {
    const RuleCase& c = GetParam();
    bw::LogCapture logs;
    Strech rule = strToStrech(c.text);
    EXPECT_EQ(rule.size, c.size) << c.text;
    EXPECT_EQ(rule.mode, c.mode) << c.text;
    EXPECT_FLOAT_EQ(rule.maxX, c.maxX) << c.text;
    EXPECT_FLOAT_EQ(rule.maxY, c.maxY) << c.text;
    EXPECT_FLOAT_EQ(rule.minX, c.minX) << c.text;
    EXPECT_FLOAT_EQ(rule.minY, c.minY) << c.text;
    EXPECT_EQ(logs.count(std::string("[") + c.text + "]"), c.logged ? 1u : 0u);
}

// Later keys overwrite earlier ones: maxx:1 followed by max:3 leaves 3 on both axes.
INSTANTIATE_TEST_SUITE_P(
    Cases, StrToStrechTest,
    ::testing::Values(
        RuleCase{"200x40:min[maxx:1.5,miny:0.5]", {200, 40}, 0, 1.5f, -1, -1, 0.5f, false},
        RuleCase{"200x40:xy", {200, 40}, 4, -1, -1, -1, -1, false},
        RuleCase{"200x40", {0, 0}, 5, -1, -1, -1, -1, false},
        RuleCase{"", {0, 0}, 5, -1, -1, -1, -1, false},
        RuleCase{"[max:2]", {0, 0}, 5, 2, 2, -1, -1, false},
        RuleCase{"10x10:max[maxx:1,max:3,minx:0.1,min:0.2]", {10, 10}, 1, 3, 3, 0.2f, 0.2f, false},
        RuleCase{"10x10:y[maxu:2]", {10, 10}, 3, -1, 2, -1, -1, false},
        RuleCase{"10x10:x[maxy:2]", {10, 10}, 2, -1, -1, -1, -1, false},  // the vertical key is "maxu"
        RuleCase{"10x10:min[max:1", {10, 10}, 0, 1, 1, -1, -1, false},
        RuleCase{"10x10:min]x[max:1", {10, 10}, 5, 1, 1, -1, -1, true},
        RuleCase{"]:[", {0, 0}, 5, -1, -1, -1, -1, true}));

class StrechNodeTest : public ::testing::Test {
protected:
    void SetUp() override { node->setContentSize(bw::Size(100, 20)); }
    bw::Vec2 scaleAfter(const char* rule) {
        strechNode(node.get(), strToStrech(rule));
        return {node->getScaleX(), node->getScaleY()};
    }
    bw::IntrusivePtr<bw::Node> node = bw::Node::create();
};

TEST_F(StrechNodeTest, ModesPickTheScaleFactors) {
    struct Case {
        const char* rule;
        bw::Vec2 scale;
    };
    // 200x10 over 100x20 gives 2 and 0.5. The x and y modes change one axis, so the preset 0.3 or
    // 0.7 must survive on the other.
    const Case cases[] = {{"200x10:min", {0.5f, 0.5f}}, {"200x10:max", {2, 2}}, {"200x10:x", {2, 0.7f}},
                          {"200x10:y", {0.3f, 0.5f}},   {"200x10:xy", {2, 0.5f}}, {"200x10:none", {0.3f, 0.7f}}};
    for (const Case& c : cases) {
        node->setScale(0.3f, 0.7f);
        EXPECT_EQ(scaleAfter(c.rule), c.scale) << c.rule;
    }
}

TEST_F(StrechNodeTest, ClampToOneNeverScalesAboveOne) {
    EXPECT_EQ(scaleAfter("200x40:min[max:1]"), bw::Vec2(1, 1));
    EXPECT_EQ(scaleAfter("50x40:xy[max:1]"), bw::Vec2(0.5f, 1));
}

TEST_F(StrechNodeTest, MinimumClampsApplyAfterMaximumClamps) {
    // On x, 0.1 is cut to 0.05 and then raised to 0.2; the reverse order would end at 0.05.
    EXPECT_EQ(scaleAfter("10x1:xy[maxx:0.05,minx:0.2,miny:0.5]"), bw::Vec2(0.2f, 0.5f));
}

TEST_F(StrechNodeTest, MirroredNodeGetsItsVerticalFactorNegated) {
    node->setScale(-1, 1);
    EXPECT_EQ(scaleAfter("200x40:xy"), bw::Vec2(2, -2));
}

TEST_F(StrechNodeTest, EmptyContentOrNullNodeIsLeftAlone) {
    // A zero width leaves nothing to divide by, so the old scale must stay.
    node->setContentSize(bw::Size(0, 20));
    node->setScale(0.3f, 0.4f);
    EXPECT_EQ(scaleAfter("200x40:max"), bw::Vec2(0.3f, 0.4f));
    // Nothing to compare here: the call passes by returning.
    strechNode(nullptr, strToStrech("200x40:max"));
}

}  // namespace
