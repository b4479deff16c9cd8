// Attributes of a description as properties: each built-in meaning, the kinds it is
// limited to, and the oddities descriptions rely on.
#include <cmath>
#include <functional>

#include "SceneTestSupport.h"
#include "core/Convert.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "storage/UserData.h"

namespace {

using PropertiesTest = SceneTest;

// One row of the table: kind becomes the type attribute, attributes is pasted into the tag as it
// stands, and check inspects the node built from them.
struct Case {
    const char* kind;
    const char* attributes;
    std::function<void(bw::Node&)> check;
};

// For values that went through float arithmetic, such as the sine and cosine behind posradius,
// where exact equality would be too strict.
void near(float actual, float expected) { EXPECT_NEAR(actual, expected, 1e-4f); }

TEST_F(PropertiesTest, EachPropertySetsItsStateOnTheKindsItAppliesTo) {
    // Worked values for the less obvious rows: x="7" replaces only the x of pos="3x4"; opacity 300
    // keeps 300 - 256 = 44. Four points on a circle are 90 degrees apart, so circlepos 1 at radius
    // 10 is (0, 10). Point 0 is (10, 0), scaled by 2x1 to (20, 0) and moved by 5x5 to (25, 5). For
    // strech, 50 / 100 = 0.5 and 50 / 50 = 1, and min takes 0.5.
    const Case cases[] = {
        {"node", R"(pos="10x20")", [](bw::Node& n) { EXPECT_EQ(n.getPosition(), bw::Vec2(10, 20)); }},
        {"node", R"(pos="3x4" x="7")", [](bw::Node& n) { EXPECT_EQ(n.getPosition(), bw::Vec2(7, 4)); }},
        {"node", R"(y="-2")", [](bw::Node& n) { near(n.getPositionY(), -2); }},
        {"node", R"(scale="2x3")", [](bw::Node& n) { near(n.getScaleX(), 2); near(n.getScaleY(), 3); }},
        // One number is no point: both axes read 0.
        {"node", R"(scale="2")", [](bw::Node& n) { near(n.getScaleX(), 0); near(n.getScaleY(), 0); }},
        {"node", R"(rotation="45")", [](bw::Node& n) { near(n.getRotation(), 45); }},
        {"node", R"(size="30x40")", [](bw::Node& n) { EXPECT_EQ(n.getContentSize(), bw::Size(30, 40)); }},
        {"node", R"(visible="no")", [](bw::Node& n) { EXPECT_FALSE(n.isVisible()); }},
        {"node", R"(z="5")", [](bw::Node& n) { EXPECT_EQ(n.getLocalZOrder(), 5); }},
        {"node", R"(globalzorder="3")", [](bw::Node& n) { near(n.getGlobalZOrder(), 3); }},
        {"node", R"(center="0x1")", [](bw::Node& n) { EXPECT_EQ(n.getAnchorPoint(), bw::Vec2(0, 1)); }},
        {"node", R"(tag="42")", [](bw::Node& n) { EXPECT_EQ(n.getTag(), 42); }},
        {"node", R"(cascadeopacity="yes" cascadecolor="yes")",
         [](bw::Node& n) {
             EXPECT_TRUE(n.isCascadeOpacityEnabled());
             EXPECT_TRUE(n.isCascadeColorEnabled());
         }},
        {"node", R"(name="hero")", [](bw::Node& n) { EXPECT_EQ(n.getName(), "hero"); }},
        // Opacity keeps only the low 8 bits.
        {"node", R"(opacity="300")", [](bw::Node& n) { EXPECT_EQ(n.getOpacity(), 44); }},
        {"node", R"(opacity="256")", [](bw::Node& n) { EXPECT_EQ(n.getOpacity(), 0); }},
        {"node", R"(opacity="-1")", [](bw::Node& n) { EXPECT_EQ(n.getOpacity(), 255); }},
        {"node", R"(color="ff8000")", [](bw::Node& n) { EXPECT_EQ(n.getColor(), bw::Color3B(255, 128, 0)); }},
        {"node", R"(posinterval="10..10x5")", [](bw::Node& n) { EXPECT_EQ(n.getPosition(), bw::Vec2(10, 5)); }},
        {"node", R"(posinterval="0..100x-50..-40")",
         [](bw::Node& n) {
             // The position is drawn from a range, so only its bounds can be checked: the lower
             // end is included, the upper one is not. In "0..100x-50..-40" the x separates the
             // axes and each minus is a sign.
             EXPECT_GE(n.getPositionX(), 0);
             EXPECT_LT(n.getPositionX(), 100);
             EXPECT_GE(n.getPositionY(), -50);
             EXPECT_LT(n.getPositionY(), -40);
         }},
        {"node", R"(posradius="radius:10,circlecount:4,circlepos:1")",
         [](bw::Node& n) { near(n.getPositionX(), 0); near(n.getPositionY(), 10); }},
        {"node", R"(posradius="radius:10,circlecount:4,circlepos:0,scale:2x1,pos:5x5")",
         [](bw::Node& n) { near(n.getPositionX(), 25); near(n.getPositionY(), 5); }},
        {"node", R"(size="100x50" strech="50x50:min")", [](bw::Node& n) { near(n.getScaleX(), 0.5f); }},
        {"sprite", R"(image="images/plain.png")",
         [](bw::Node& n) {
             // Casting to a reference throws if the builder made another kind, so a wrong type
             // fails the test instead of giving a null pointer.
             auto& s = dynamic_cast<bw::Sprite&>(n);
             // Inside a lambda this assertion leaves only the lambda; the loop then goes on with
             // the next row.
             ASSERT_TRUE(s.getTexture());
             EXPECT_EQ(s.getContentSize().width, 8);
         }},
        {"sprite", R"(image="images::button.png")",
         [](bw::Node& n) {
             auto& s = dynamic_cast<bw::Sprite&>(n);
             // Compares addresses: the sprite must use the very frame that the image manager hands
             // out for this name, not an equal copy.
             EXPECT_EQ(s.getSpriteFrame(), ImageManager::shared().spriteFrame("images::button.png").get());
         }},
        {"sprite", R"(blending="additive")",
         [](bw::Node& n) {
             auto& s = dynamic_cast<bw::Sprite&>(n);
             // Goes back through the name, so the row covers both directions of the conversion.
             EXPECT_EQ(blendFuncToStr(s.getBlendFunc()), "additive");
         }},
        // Mirrored, whatever its scale does.
        {"sprite", R"(image="images/plain.png" flipx="yes" scale="2x2")",
         [](bw::Node& n) {
             // Mirroring is a state of its own and not a negative scale, so the x scale still
             // reads 2.
             EXPECT_TRUE(dynamic_cast<bw::Sprite&>(n).isFlippedX());
             near(n.getScaleX(), 2);
         }},
        // Kind gating: a plain node has no picture, a sprite no menu pictures.
        {"node", R"(image="images/plain.png" imageN="images/plain.png" blending="additive")",
         [](bw::Node& n) { EXPECT_EQ(n.getChildrenCount(), 0u); }},
        {"menuitem", R"(imageN="images/plain.png" imageS="images::button.png" enabled="no")",
         [](bw::Node& n) {
             // Each picture has its own attribute. No disabled picture is given, so that slot
             // stays empty even though the item itself is disabled.
             auto& item = dynamic_cast<bw::MenuItemImage&>(n);
             EXPECT_TRUE(item.getNormalImage());
             EXPECT_TRUE(item.getSelectedImage());
             EXPECT_FALSE(item.getDisabledImage());
             EXPECT_FALSE(item.isEnabled());
         }},
        {"menu", R"(enabled="no")", [](bw::Node& n) { EXPECT_FALSE(dynamic_cast<bw::Menu&>(n).isEnabled()); }},
        {"text", R"(text="hello" textalign="center" textwidth="120")",
         [](bw::Node& n) {
             auto& l = dynamic_cast<bw::Label&>(n);
             EXPECT_EQ(l.getString(), "hello");
             EXPECT_EQ(l.getHorizontalAlignment(), bw::TextHAlignment::CENTER);
             near(l.getMaxLineWidth(), 120);
         }},
        {"text", R"(textalign="middle")",
         [](bw::Node& n) {
             // An unknown alignment word falls back to left.
             EXPECT_EQ(dynamic_cast<bw::Label&>(n).getHorizontalAlignment(), bw::TextHAlignment::LEFT);
         }},
        {"progresstimer", R"(progresstype="bar" percent="40" midpoint="0x0.5" barrate="1x0" image="images/plain.png")",
         [](bw::Node& n) {
             auto& p = dynamic_cast<bw::ProgressTimer&>(n);
             EXPECT_EQ(p.getType(), bw::ProgressTimer::Type::BAR);
             near(p.getPercentage(), 40);
             EXPECT_EQ(p.getMidpoint(), bw::Vec2(0, 0.5f));
             EXPECT_EQ(p.getBarChangeRate(), bw::Vec2(1, 0));
             // The image attribute reaches a progress timer too, where it supplies the sprite that
             // the bar reveals.
             EXPECT_TRUE(p.getSprite());
         }},
        {"progresstimer", R"(progresstype="pie")",
         [](bw::Node& n) { EXPECT_EQ(dynamic_cast<bw::ProgressTimer&>(n).getType(), bw::ProgressTimer::Type::RADIAL); }},
        {"node", R"(action="MoveBy[1,10,0]")", [](bw::Node& n) { EXPECT_EQ(n.getNumberOfRunningActions(), 1u); }},
        {"node", R"(animation="Sequence[DelayTime[1],Show[]]")",
         [](bw::Node& n) { EXPECT_EQ(n.getNumberOfRunningActions(), 1u); }},
    };
    for (const Case& c : cases) {
        // A fresh capture for each row keeps what the odd values log out of the test output.
        bw::LogCapture quiet;
        // Names the row in any failure, including those raised inside its check.
        SCOPED_TRACE(std::string(c.kind) + " " + c.attributes);
        auto node = build(std::string("<n type=\"") + c.kind + "\" " + c.attributes + "/>");
        // Unlike an assertion within a check, this one ends the whole test, since there is no node
        // to hand over.
        ASSERT_TRUE(node);
        c.check(*node);
    }
}

TEST_F(PropertiesTest, PosradiusOutsideItsPointsLeavesThePositionAndLogs) {
    // With four points the valid indices are 0 to 3, so 4 and -1 fall just outside. A count of
    // zero or less has no points at all, and zero would also be a divisor for the angle.
    const char* values[] = {
        "radius:10,circlecount:4,circlepos:4",
        "radius:10,circlecount:4,circlepos:-1",
        "radius:10,circlecount:0,circlepos:0",
        "radius:10,circlecount:-3,circlepos:0",
    };
    for (const char* value : values) {
        SCOPED_TRACE(value);
        bw::LogCapture log;
        // The starting position differs from the origin, so a posradius that wrongly wrote (0, 0)
        // would be noticed.
        auto node = build(std::string(R"(<n type="node" pos="3x4" posradius=")") + value + R"("/>)");
        ASSERT_TRUE(node);
        EXPECT_EQ(node->getPosition(), bw::Vec2(3, 4));
        // The message must quote the value as written, so that the faulty description can be
        // found.
        EXPECT_TRUE(log.contains(std::string("posradius [") + value + "]"));
    }
}

TEST_F(PropertiesTest, AliasAppliesOnlyWhenNotFullScreen) {
    // The setting has to be written before build(), as it decides what alias does while the
    // attributes are applied.
    UserData::shared().write("use_fullscreen", true);
    auto full = build(R"(<n type="sprite" image="images/plain.png" alias="yes"/>)");
    EXPECT_FALSE(dynamic_cast<bw::Sprite&>(*full).isPixelated());

    UserData::shared().write("use_fullscreen", false);
    auto windowed = build(R"(<n type="sprite" image="images/plain.png" alias="yes"/>)");
    EXPECT_TRUE(dynamic_cast<bw::Sprite&>(*windowed).isPixelated());
    // Still windowed, so the missing texture is the only reason left for alias to have no effect.
    auto noTexture = build(R"(<n type="sprite" alias="yes"/>)");
    EXPECT_FALSE(dynamic_cast<bw::Sprite&>(*noTexture).isPixelated()) << "only a sprite with a texture";
    // Leaves full screen switched on, so the windowed value does not carry over to tests that run
    // later.
    UserData::shared().write("use_fullscreen", true);
}

TEST_F(PropertiesTest, ValuesAreMacroExpandedFirst) {
    // Macros are set before build(), which expands them. The expanded text is then parsed like a
    // written value: "2x2" becomes two axes, and a space inside a name survives.
    setMacro("test_scale", "2x2");
    setMacro("test_name", "from macro");
    auto node = build(R"(<n type="node" scale="##test_scale##" name="##test_name##"/>)");
    near(node->getScaleX(), 2);
    EXPECT_EQ(node->getName(), "from macro");
}

TEST_F(PropertiesTest, HandledReportsWhetherAnybodyTookTheProperty) {
    auto node = bw::Node::create();
    struct Row {
        const char* name;
        bool handled;
    };
    // True means that the name was taken, not that the node changed: a plain node accepts image
    // although it shows no picture, as the kind gating row above demonstrates. type and template
    // count as taken too, while path and duration do not.
    const Row rows[] = {{"type", true}, {"template", true}, {"pos", true},     {"image", true},
                        {"path", false}, {"duration", false}, {"nosuch", false}};
    for (const Row& row : rows) EXPECT_EQ(xmlLoader::setProperty(node.get(), row.name, "1"), row.handled) << row.name;
    // Without a node even a known name is refused.
    EXPECT_FALSE(xmlLoader::setProperty(nullptr, "pos", "1x1"));
}

TEST_F(PropertiesTest, PropertyTableByNameAndById) {
    // These numbers are fixed ids, so reordering or renumbering the table breaks this test.
    EXPECT_EQ(xmlLoader::strToPropertyType("type"), 25);
    EXPECT_EQ(xmlLoader::strToPropertyType("image"), 43);
    EXPECT_EQ(xmlLoader::strToPropertyType("resource"), 81);
    EXPECT_EQ(xmlLoader::strToPropertyType("flipx"), 82);  // after the fixed ones
    // Names are matched with their case, and 0 stands for a name that was not found.
    EXPECT_EQ(xmlLoader::strToPropertyType("Image"), 0);
    EXPECT_EQ(xmlLoader::toStringProperty(63), "path");
    // The spelling is part of the expected result; changing the returned text means changing it
    // here as well.
    EXPECT_EQ(xmlLoader::toStringProperty(999), "property noot found");
    // A booked property takes the id given by the caller and is then found by name like the
    // built-in ones.
    xmlLoader::bookProperty("test_extra", 500);
    EXPECT_EQ(xmlLoader::strToPropertyType("test_extra"), 500);
}

}  // namespace
