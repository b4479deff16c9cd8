// Nodes built from one kept description share its event and action tables while nothing
// could tell them apart; whatever could (an event with something of its own, a changed
// macro, a description read from memory, a node that changes its own table) gives a node
// a table of its own.
#include <string>

#include "SceneTestSupport.h"
#include "scenes/EventBase.h"
#include "scenes/NodeExt.h"
#include "storage/TempDir.h"

namespace {

class SharedTablesTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        bw::FileUtils::instance().addSearchPath(folder.path(), true);
    }
    // Two nodes built from the description file `xml`.
    std::pair<IntrusivePtr<bw::Node>, IntrusivePtr<bw::Node>> twoFrom(const std::string& xml) {
        const std::string name = "unit" + std::to_string(++files) + ".xml";
        folder.write(name, xml);
        return {xmlLoader::load_node(name), xmlLoader::load_node(name)};
    }
    static NodeExt& ext(const IntrusivePtr<bw::Node>& node) { return *dynamic_cast<NodeExt*>(node.get()); }
    static const EventBase* firstEvent(const IntrusivePtr<bw::Node>& node, const char* list) {
        return ext(node).getEvents().at(list).front().get();
    }

    TempDir folder;
    int files = 0;
};

TEST_F(SharedTablesTest, ANodeThatAddsToItsEventsLeavesTheOthersAlone) {
    auto [a, b] = twoFrom(R"(<n type="nodeext"><events><list name="go">
        <runaction action="spin"/><playsound sound="hit.ogg"/></list></events></n>)");
    ASSERT_TRUE(a && b);
    ASSERT_EQ(firstEvent(a, "go"), firstEvent(b, "go")) << "one description, one table";

    xmlLoader::load(b.get(), element(R"(<n><events><list name="go"><setproperty property="tag" value="7"/></list>
        <list name="more"><setproperty property="tag" value="8"/></list></events></n>)"),
                    false);
    EXPECT_EQ(ext(a).getEvents().at("go").size(), 2u);
    EXPECT_FALSE(ext(a).hasEvent("more"));
    EXPECT_EQ(ext(b).getEvents().at("go").size(), 3u);
    ext(a).runEvent("go");
    EXPECT_EQ(a->getTag(), bw::Node().getTag()) << "the other node's addition never runs here";
    ext(b).runEvent("go");
    EXPECT_EQ(b->getTag(), 7);
}

// An event that keeps something of the node it runs for, or drew a number while it was
// set up, is made for each node.
TEST_F(SharedTablesTest, EventsWithSomethingOfTheirOwnAreMadeForEachNode) {
    struct Case {
        const char* event;
        bool shared;
    };
    const Case cases[] = {
        {R"(<playsound sound="hit.ogg"/>)", true},
        {R"(<runaction action="spin" target="skin"/>)", true},
        {R"(<playsound sound="hit.ogg" predelay="0.5"/>)", false},
        {R"(<playsound sound="hit.ogg" looped="yes" duration="1"/>)", false},
        {R"(<playsound sound="hit.ogg" panoram="-1..1"/>)", false},
        {R"(<setproperty property="tag" value="2"/>)", false},
    };
    for (const Case& c : cases) {
        auto [a, b] = twoFrom(std::string(R"(<n type="nodeext"><events><list name="l">)") + c.event +
                              "</list></events></n>");
        ASSERT_TRUE(a && b) << c.event;
        EXPECT_EQ(firstEvent(a, "l") == firstEvent(b, "l"), c.shared) << c.event;
    }
}

TEST_F(SharedTablesTest, OneUnsharableEventMakesTheWholeTableEachNodesOwn) {
    auto [a, b] = twoFrom(R"(<n type="nodeext"><events><list name="l"><playsound sound="hit.ogg"/></list>
        <list name="m"><setproperty property="tag" value="2"/></list></events></n>)");
    EXPECT_NE(firstEvent(a, "l"), firstEvent(b, "l"));
}

TEST_F(SharedTablesTest, AMacroChangedBetweenBuildsIsExpandedAgain) {
    setMacro("shared_test_sound", "first.ogg");
    folder.write("sound.xml", R"(<n type="nodeext"><events><list name="l">
        <playsound sound="##shared_test_sound##"/></list></events></n>)");
    auto a = xmlLoader::load_node("sound.xml");
    setMacro("shared_test_sound", "second.ogg");
    auto b = xmlLoader::load_node("sound.xml");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(ext(a).getEvents().at("l")[0]->getParam("sound"), "first.ogg");
    EXPECT_EQ(ext(b).getEvents().at("l")[0]->getParam("sound"), "second.ogg");
}

// A document read from memory may go and another take its place at the same address (here
// the same document object, over and over): what is built from it is never taken for what
// was built from the one before.
TEST_F(SharedTablesTest, DescriptionsFromMemoryAreNeverShared) {
    for (int i = 0; i < 3; ++i) {
        const std::string sound = "sound" + std::to_string(i) + ".ogg";
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(("<n type=\"nodeext\"><events><list name=\"l\"><playsound sound=\"" + sound +
                                     "\"/></list></events></n>")
                                        .c_str()));
        auto node = xmlLoader::load_node(doc.document_element());
        ASSERT_TRUE(node);
        EXPECT_EQ(ext(node).getEvents().at("l")[0]->getParam("sound"), sound);
    }
}

TEST_F(SharedTablesTest, ANodeThatAddsToItsActionsLeavesTheOthersAlone) {
    auto [a, b] = twoFrom(R"(<n type="nodeext"><actions><a name="spin" value="MoveBy[1,10,0]"/></actions></n>)");
    ASSERT_TRUE(a && b);
    ASSERT_EQ(ext(a).getAction("spin"), ext(b).getAction("spin"));
    xmlLoader::load(b.get(), element(R"(<n><actions><a name="fade" value="FadeOut[1]"/></actions></n>)"), false);
    EXPECT_TRUE(ext(b).getAction("fade"));
    EXPECT_FALSE(ext(a).getAction("fade"));
}

// Two names of one text give each node copies of its own (stopping one name on one node
// must reach only that node's copies); a text with a range is drawn for each node.
TEST_F(SharedTablesTest, ActionsMadeForOneNodeStayItsOwn) {
    auto [a, b] = twoFrom(R"(<n type="nodeext"><actions><a name="left" value="MoveBy[1,-10,0]"/>
        <a name="right" value="MoveBy[1,-10,0]"/></actions></n>)");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(ext(a).getAction("left"), ext(b).getAction("left"));
    EXPECT_NE(ext(a).getAction("right"), ext(b).getAction("right"));
    auto [c, d] = twoFrom(R"(<n type="nodeext"><actions><a name="drawn" value="DelayTime[0.5..1.5]"/></actions></n>)");
    ASSERT_TRUE(c && d);
    EXPECT_NE(ext(c).getAction("drawn"), ext(d).getAction("drawn"));
}

TEST_F(SharedTablesTest, AClearedCacheBuildsTheTablesAfresh) {
    auto [a, b] = twoFrom(R"(<n type="nodeext"><actions><a name="spin" value="MoveBy[1,10,0]"/></actions>
        <events><list name="l"><playsound sound="hit.ogg"/></list></events></n>)");
    xmlLoader::clearCache();
    auto c = xmlLoader::load_node("unit1.xml");
    ASSERT_TRUE(c);
    EXPECT_NE(ext(a).getAction("spin"), ext(c).getAction("spin"));
    EXPECT_NE(firstEvent(a, "l"), firstEvent(c, "l"));
}

}  // namespace
