// Building trees: templates and their order, children found or made, parallax children,
// scroll-menu items, the document cache and the log lines of bad descriptions.
#include <cstdlib>
#include <fstream>

#include "SceneTestSupport.h"
#include "engine/ParallaxNode.h"
#include "engine/Sprite.h"
#include "factory/Factory.h"
#include "scenes/BuildReport.h"
#include "scenes/NodeExt.h"

namespace {

using BuilderTest = SceneTest;

// The files are applied from the far end of the chain towards the element, and each level
// overwrites just the values it sets itself. The tag shows this: the middle file sets 2 and the
// element then makes it 3, while the rotation of 10 and the name come through from the deepest
// file untouched.
TEST_F(BuilderTest, TemplateChainAppliesDeepestFirstThenEachLevelThenTheElement) {
    auto node = build(R"(<n type="node" template="ini/templates/mid.xml" tag="3"/>)");
    ASSERT_TRUE(node);
    EXPECT_TRUE(dynamic_cast<bw::Sprite*>(node.get())) << "the template's type wins over the element's";
    EXPECT_FLOAT_EQ(node->getRotation(), 10) << "from the deepest file";
    EXPECT_EQ(node->getPosition(), bw::Vec2(2, 2)) << "the middle file overrides the deepest";
    EXPECT_EQ(node->getTag(), 3) << "the element overrides both";
    EXPECT_EQ(node->getName(), "base");
    EXPECT_EQ(xmlLoader::object_type("ini/templates/mid.xml"), "sprite");
    EXPECT_EQ(xmlLoader::object_type("ini/nosuch.xml"), "");
}

TEST_F(BuilderTest, ATemplateIsNotAppliedTwice) {
    // Applied twice, the panel would get its child and its event list twice.
    auto direct = build(R"(<n template="ini/templates/panel.xml"/>)");
    // The same template is used once by a root element and once by a child, because the two are
    // built by different paths in the builder, and both must apply it a single time.
    auto root = build(R"(<root type="node"><children><node template="ini/templates/panel.xml" tag="9"/></children></root>)");
    ASSERT_TRUE(direct);
    ASSERT_TRUE(root);
    bw::Node* child = root->getChildByName("panel");
    ASSERT_TRUE(child);
    EXPECT_EQ(child->getTag(), 9);
    for (bw::Node* panel : {direct.get(), child}) {
        EXPECT_EQ(panel->getChildrenCount(), 1u);
        // The event list belongs to NodeExt and not to bw::Node, so the panel is cast across to
        // it. A second application would show here as two entries under appearance.
        auto* ext = dynamic_cast<NodeExt*>(panel);
        ASSERT_TRUE(ext);
        EXPECT_EQ(ext->getEvents().at("appearance").size(), 1u);
    }
}

// The two files name each other as template. The three blocks enter the cycle in different ways:
// building a node from a file, applying a file to a node that exists, and building from an element
// or asking for a type.
TEST_F(BuilderTest, TemplateCyclesStopWithALogLine) {
    {
        bw::LogCapture log;
        EXPECT_FALSE(xmlLoader::load_node("ini/templates/cycle_a.xml"));
        EXPECT_TRUE(log.contains("template cycle [ini/templates/cycle_a.xml -> ini/templates/cycle_b.xml -> "
                                 "ini/templates/cycle_a.xml]"));
    }
    {
        bw::LogCapture log;
        // The node exists before the load, so there is something to apply the chain to. Building
        // from the same file gives nothing, while here the values met before the cycle stay on the
        // node.
        auto node = bw::Node::create();
        xmlLoader::load(node.get(), "ini/templates/cycle_a.xml");
        EXPECT_EQ(node->getTag(), 1) << "the chain is applied up to the cycle";
        EXPECT_TRUE(log.contains("template cycle"));
    }
    {
        bw::LogCapture log;
        EXPECT_FALSE(build(R"(<n template="ini/templates/cycle_b.xml"/>)"));
        EXPECT_EQ(xmlLoader::object_type("ini/templates/cycle_a.xml"), "");
        EXPECT_TRUE(log.contains("template cycle"));
    }
}

TEST_F(BuilderTest, ATemplateThatBuildsNothingGivesNothing) {
    // One file exists but yields no node, the other does not exist. The element's own type is no
    // fallback in either case: type="node" is given and still nothing is built. As a child, such
    // an element is left out and its parent is built as usual.
    const char* cases[] = {"ini/templates/nothing.xml", "ini/templates/nosuch.xml"};
    for (const char* path : cases) {
        bw::LogCapture log;
        EXPECT_FALSE(build(std::string(R"(<n type="node" tag="3" template=")") + path + R"("/>)")) << path;
        EXPECT_TRUE(log.contains(std::string("xmlLoader (load_node): template [") + path + "] built nothing"));
        auto root = build(std::string(R"(<r type="node"><children><node template=")") + path + R"("/></children></r>)");
        ASSERT_TRUE(root);
        EXPECT_EQ(root->getChildrenCount(), 0u);
    }
}

TEST_F(BuilderTest, ANamedChildThatExistsIsModifiedNotMadeAgain) {
    auto root = build(R"(<r type="node"><children>
        <node type="node" name="x" tag="1"/>
        <node type="sprite" name="x" tag="2" z="4"/>
        <node type="node" name="y" tag="3"/>
    </children></r>)");
    // Three elements give two children, because the second x finds the first by name. Its tag and
    // z are then applied to that node, which stays a plain node although the element says sprite.
    ASSERT_EQ(root->getChildrenCount(), 2u);
    bw::Node* x = root->getChildByName("x");
    EXPECT_EQ(x->getTag(), 2);
    EXPECT_FALSE(dynamic_cast<bw::Sprite*>(x)) << "the type of the second element is not used";
    EXPECT_EQ(x->getLocalZOrder(), 4);
    EXPECT_EQ(root->getChildByName("y")->getTag(), 3);
}

// However many attributes an element has, each is applied once; of two with one name the
// first decides which node is made and which child is meant.
TEST_F(BuilderTest, EveryAttributeOfALongElementIsAppliedOnce) {
    std::string xml = R"(<root type="node"><children><node name="kept" type="node" tag="1"/>)";
    xml += R"(<node name="kept" name="other" type="sprite" rotation="5")";
    // The unknown attributes stand between rotation and opacity, so opacity, z and tag come after
    // more than twenty others and must still be applied. Each has its own number in its name.
    for (int i = 0; i < 20; ++i) xml += " unknown" + std::to_string(i) + "=\"1\"";
    xml += R"( opacity="100" z="4" tag="7"/></children></root>)";
    xmlLoader::ProblemList problems;
    IntrusivePtr<bw::Node> root;
    {
        // Problems are collected only while the scope lives, so it is closed right after the
        // build. The root is declared outside the block to outlive it.
        xmlLoader::ProblemScope scope(&problems);
        root = build(xml);
    }
    ASSERT_TRUE(root);
    ASSERT_EQ(root->getChildrenCount(), 1u) << "the second element names the first child";
    bw::Node* kept = root->getChildByName("other");  // both names applied, in order
    ASSERT_TRUE(kept);
    EXPECT_FALSE(dynamic_cast<bw::Sprite*>(kept));
    EXPECT_EQ(kept->getTag(), 7);
    EXPECT_FLOAT_EQ(kept->getRotation(), 5);
    EXPECT_EQ(kept->getOpacity(), 100);
    EXPECT_EQ(kept->getLocalZOrder(), 4);
    size_t unknown = 0;
    // rfind with position 0 tests whether the message begins with the text, and the result adds 0
    // or 1. If the attributes were applied twice, the sum would be 40 instead of 20.
    for (const auto& problem : problems.problems) unknown += problem.message.rfind("unknown property [unknown", 0) == 0;
    EXPECT_EQ(unknown, 20u);
}

TEST_F(BuilderTest, AChildByPathModifiesTheNodeThere) {
    // The path is followed from the parent that is being built, here through a to b. The element
    // then changes that node and adds no child of its own, so the root keeps its single child.
    auto root = build(R"(<r type="node"><children>
        <node type="node" name="a"><children><node type="node" name="b"/></children></node>
        <node path="a/b" tag="8"/>
    </children></r>)");
    EXPECT_EQ(root->getChildByName("a")->getChildByName("b")->getTag(), 8);
    EXPECT_EQ(root->getChildrenCount(), 1u);
    bw::LogCapture log;
    // This root has no child a, so the path leads nowhere. The element is logged and skipped, and
    // no node is made in its place.
    auto other = build(R"(<r type="node"><children><node path="a/missing" tag="8"/></children></r>)");
    EXPECT_EQ(other->getChildrenCount(), 0u);
    EXPECT_TRUE(log.contains("no node at path [a/missing]"));
}

TEST_F(BuilderTest, ChildrenTakeTheirOwnZOrder) {
    auto root = build(R"(<r type="node"><children><node type="node" name="top" z="5"/><node type="node" name="low" z="-1"/></children></r>)");
    // The list comes back ordered by z and not by the order in the description: low with -1 comes
    // before top with 5, although it was written second.
    auto children = root->getChildren();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0]->getName(), "low");
    EXPECT_EQ(children[1]->getLocalZOrder(), 5);
}

TEST_F(BuilderTest, EmptyTypesAreLoggedWithTheElementPath) {
    bw::LogCapture log;
    auto root = build(R"(<r type="node"><children><node tag="1"/></children></r>)");
    EXPECT_EQ(root->getChildrenCount(), 0u);
    EXPECT_TRUE(log.contains("xmlLoader (getorbuild_node): empty type. xml node path: [/r/children/node]"));
    EXPECT_TRUE(log.contains("Factory say: type [] not registred"));
    // Cleared between the builds so that a line from the one before cannot satisfy the next check.
    // The root and the child report an empty type under different function names.
    log.clear();
    EXPECT_FALSE(build(R"(<n tag="1"/>)"));
    EXPECT_TRUE(log.contains("xmlLoader (load_node): empty type. xml node path: [/n]"));
    log.clear();
    EXPECT_FALSE(build(R"(<n type="action"/>)")) << "an event is no node";
    EXPECT_TRUE(log.contains("type [action] is not a node"));
}

TEST_F(BuilderTest, ParallaxChildrenGetTheirRatioAndOffset) {
    // The ratio and the offset are written as two numbers joined by an x, so 0.5x0 means 0.5
    // across and 0 down. They belong to the link between the parallax node and its child, and are
    // therefore asked of the parent below.
    auto node = build(R"(<p type="paralax"><children>
        <layer type="node" name="far" ratio="0.5x0" offset="10x20" z="-2"/>
    </children></p>)");
    auto* parallax = dynamic_cast<bw::ParallaxNode*>(node.get());
    ASSERT_TRUE(parallax);
    bw::Node* far = parallax->getChildByName("far");
    ASSERT_TRUE(far);
    bw::Vec2 ratio, offset;
    ASSERT_TRUE(parallax->getChildParallax(far, ratio, offset));
    EXPECT_EQ(ratio, bw::Vec2(0.5f, 0));
    EXPECT_EQ(offset, bw::Vec2(10, 20));
    EXPECT_EQ(far->getLocalZOrder(), -2);
}

// A stand-in for the scroll menu that records what the builder asks of it.
class RecordingScrollMenu : public bw::Node, public ScrollMenuTarget {
public:
    // Items are looked up among the ordinary children, so an item element can name a node that the
    // children list has already made.
    bw::Node* getItemByName(const std::string& name) override { return getChildByName(name); }
    // Joins the arguments with bars, so an empty one shows as two bars side by side. The new item
    // is added as a child before the raw pointer is returned, because the local handle ends with
    // this call.
    bw::Node* push(const std::string& n, const std::string& s, const std::string& d, const std::string& font,
                   const std::string& text, NodeCallback) override {
        pushed.push_back(n + "|" + s + "|" + d + "|" + font + "|" + text);
        auto item = bw::Node::create();
        addChild(item.get());
        return item.get();
    }
    void align() override { ++aligned; }
    // The name is read at the moment of the call, so the child must already have its attributes
    // when the builder hands it over.
    void addChildNotScissor(bw::Node* child, int z) override {
        outside.push_back(child->getName());
        addChild(child, z);
    }
    void setAlignedColumns(int c) override { columns = c; }
    void setAlignedStartPosition(const bw::Vec2&) override {}
    void setGridSize(const bw::Size& s) override { grid = s; }
    void setScissorRect(const bw::Rect&) override {}
    void setScissorEnabled(bool) override {}
    void setScrollEnabled(bool on) override { scroll = on; }
    void setAllowScrollByX(bool) override {}
    void setAllowScrollByY(bool) override {}
    void setEnabled(bool on) override { enabled = on; }

    std::vector<std::string> pushed, outside;
    int aligned = 0, columns = 0;
    bw::Size grid;
    // Both start as true so that a "no" in the description shows up as a change.
    bool scroll = true, enabled = true;
};

TEST_F(BuilderTest, ScrollMenuItemsAndChildrenOutsideTheClipping) {
    // The type must be booked under its name before the build, since the description asks for it
    // by that name.
    Factory::shared().book<RecordingScrollMenu>("test_scrollmenu");
    setMacro("test_icon", "images/plain.png");
    // The first item names the child made just before, so it is changed and not pushed. The second
    // is new and pushed once, with its macro expanded. It has no third picture, which leaves the
    // empty field in images/plain.png|s.png||f.fnt|caption.
    auto node = build(R"(<m type="test_scrollmenu" cols="3" gridsize="10x20" scrollenabled="no" enabled="no">
        <children><node type="node" name="existing"/></children>
        <items>
            <item name="existing" tag="4"/>
            <item imageN="##test_icon##" imageS="s.png" text="caption" font="f.fnt" name="new" tag="5"/>
        </items>
        <children_nonscissor><node type="node" name="arrow"/></children_nonscissor>
    </m>)");
    auto* menu = dynamic_cast<RecordingScrollMenu*>(node.get());
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->columns, 3);
    EXPECT_EQ(menu->grid, bw::Size(10, 20));
    EXPECT_FALSE(menu->scroll);
    EXPECT_FALSE(menu->enabled);
    EXPECT_EQ(menu->pushed, std::vector<std::string>{"images/plain.png|s.png||f.fnt|caption"});
    EXPECT_EQ(menu->getChildByName("existing")->getTag(), 4);
    EXPECT_EQ(menu->getChildByName("new")->getTag(), 5) << "the element is applied to the new item";
    EXPECT_EQ(menu->aligned, 1);
    EXPECT_EQ(menu->outside, std::vector<std::string>{"arrow"});
}

TEST_F(BuilderTest, ItemsAndNonClippedChildrenAreIgnoredOutsideAScrollMenu) {
    // A plain node is no scroll menu target, so both lists are passed over, even the second one,
    // which describes a node that could be built.
    auto node = build(R"(<m type="node"><items><item name="a"/></items><children_nonscissor><node type="node"/></children_nonscissor></m>)");
    EXPECT_EQ(node->getChildrenCount(), 0u);
}

TEST_F(BuilderTest, DocumentsAreParsedOnceAndOnlyWholeOnesAreKept) {
    auto first = xmlLoader::getDoc("ini/templates/base.xml");
    EXPECT_EQ(first, xmlLoader::getDoc("ini/templates/base.xml"));
    EXPECT_TRUE(xmlLoader::isCached("ini/templates/base.xml"));

    bw::LogCapture log;
    auto broken = xmlLoader::getDoc("ini/broken.xml");
    // A broken file still gives a document object, so the pointer can be followed, but that
    // document has no root element. It is also not kept, which lets a later call read the file
    // again.
    EXPECT_FALSE(broken->document_element()) << "a partial tree is never handed out";
    EXPECT_FALSE(xmlLoader::isCached("ini/broken.xml"));
    EXPECT_TRUE(log.contains("cannot load xmlfile by path [ini/broken.xml]"));
    EXPECT_FALSE(xmlLoader::load_node("ini/broken.xml"));
    EXPECT_FALSE(xmlLoader::isCached("ini/nosuch.xml"));
}

TEST_F(BuilderTest, ARepairedFileIsReadAgain) {
    // mkdtemp writes the name it picks over the X characters, so this has to be a writable array
    // and not a pointer to a literal.
    char folder[] = "/tmp/bw_scenes_XXXXXX";
    ASSERT_TRUE(mkdtemp(folder));
    const std::string dir = folder;
    bw::FileUtils::instance().addSearchPath(dir, true);
    const std::string file = dir + "/late.xml";
    // The unnamed stream closes at the end of the statement, so the text is on disk before the
    // file is loaded. Its elements are left open on purpose to make the first load fail.
    std::ofstream(file) << "<n type=\"node\" tag=\"1\"><children>";
    bw::LogCapture log;
    EXPECT_FALSE(xmlLoader::load_node("late.xml"));
    std::ofstream(file, std::ios::trunc) << "<n type=\"node\" tag=\"1\"/>";
    // The name is the same as in the failed load. It works now because the broken text was not
    // kept, so the rewritten file is read.
    auto node = xmlLoader::load_node("late.xml");
    ASSERT_TRUE(node);
    EXPECT_EQ(node->getTag(), 1);
    // rmdir removes only empty folders, so the file has to go first.
    std::remove(file.c_str());
    rmdir(folder);
}

TEST_F(BuilderTest, FlatValueFiles) {
    ParamCollection values;
    // The file fills a bag of names and values and builds no node. The size check makes sure that
    // nothing but the two entries gets in.
    xmlLoader::load(values, "ini/values.xml");
    EXPECT_EQ(values.get("sound_click"), "click.ogg");
    EXPECT_EQ(values.get("music_map"), "map.ogg");
    EXPECT_EQ(values.size(), 2u);
}

TEST_F(BuilderTest, LoadAppliesAFileToAnExistingNode) {
    // The sprite is made without a picture or a tag, and the file's template chain supplies both.
    // The node is changed in place, so the handle made here sees the result.
    auto sprite = bw::Sprite::create();
    xmlLoader::load(sprite.get(), "ini/templates/mid.xml");
    EXPECT_EQ(sprite->getTag(), 2);
    EXPECT_TRUE(sprite->getTexture());
}

}  // namespace
