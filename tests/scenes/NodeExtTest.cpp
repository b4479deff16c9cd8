// The node extension: event lists, actions run and stopped by events, property links,
// parameters, callbacks by name and the provider stack, layers appearing and leaving.
#include "SceneTestSupport.h"
#include "core/FileLog.h"
#include "core/NodePath.h"
#include "engine/Actions.h"
#include "engine/Label.h"
#include "engine/MenuItem.h"
#include "factory/Factory.h"
#include "scenes/Events.h"
#include "scenes/NodeExtKinds.h"

namespace {

using NodeExtTest = SceneTest;

// Null if the node is null or has no extension. The pointer is borrowed, so the node must be held
// for as long as it is used.
NodeExt* ext(const IntrusivePtr<bw::Node>& node) { return dynamic_cast<NodeExt*>(node.get()); }

// The template contributes one "appearance" event and the two events blocks one each, which makes
// three. The "other" list must stay apart: had it been merged in, its z of 9 could replace the 3.
TEST_F(NodeExtTest, EventListsOfTheSameNameAreMergedInDocumentOrder) {
    auto node = build(R"(<n template="ini/templates/owneractions.xml">
        <events><list name="appearance"><setproperty property="name" value="second"/></list></events>
        <events><list name="appearance"><setproperty property="z" value="3"/></list>
                <list name="other"><setproperty property="z" value="9"/></list></events>
    </n>)");
    ASSERT_TRUE(ext(node));
    const auto& list = ext(node)->getEvents().at("appearance");
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]->getParam("property"), "tag") << "the template's event comes first";
    EXPECT_EQ(list[1]->getParam("value"), "second");
    EXPECT_EQ(list[2]->getParam("property"), "z");
    // The result tells whether a list of that name exists: true here, false for "nosuch" below.
    EXPECT_TRUE(ext(node)->runEvent("appearance"));
    EXPECT_EQ(node->getTag(), 5);
    EXPECT_EQ(node->getName(), "second");
    EXPECT_EQ(node->getLocalZOrder(), 3);
    EXPECT_FALSE(ext(node)->runEvent("nosuch"));
}

TEST_F(NodeExtTest, UnknownEventTypesAreLeftOutOfTheList) {
    bw::LogCapture log;
    // Two ways to be wrong: "nosuchevent" is not registered at all, while "node" is a known type
    // that is no event. Each has its own message, and the valid event after them is still kept.
    auto node = build(R"(<n type="nodeext"><events><list name="l">
        <nosuchevent/><node/><setproperty property="tag" value="2"/></list></events></n>)");
    EXPECT_EQ(ext(node)->getEvents().at("l").size(), 1u);
    EXPECT_TRUE(log.contains("Factory say: type [nosuchevent] not registred"));
    EXPECT_TRUE(log.contains("[node] is not an event"));
}

TEST_F(NodeExtTest, PropertyLinksReachTheirTarget) {
    auto node = build(R"(<n template="ini/templates/button.xml" caption="Play"/>)");
    ASSERT_TRUE(node);
    auto* label = dynamic_cast<bw::Label*>(getNodeByPath(node.get(), "title/label"));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->getString(), "Play");
    // The link works after building too, not just for the attribute in the description.
    EXPECT_TRUE(xmlLoader::setProperty(node.get(), "caption", "Again"));
    EXPECT_EQ(label->getString(), "Again");
    bw::LogCapture log;
    // The result says whether the name is known, not whether anything was set. "badge" is a
    // declared link, so it counts as handled and its missing target is only logged; "nolink" is
    // unknown and gives false.
    EXPECT_TRUE(xmlLoader::setProperty(node.get(), "badge", "1")) << "a known link without its target";
    EXPECT_TRUE(log.contains("property link [badge] leads to no node at [nosuch/label]"));
    EXPECT_FALSE(xmlLoader::setProperty(node.get(), "nolink", "1"));
}

TEST_F(NodeExtTest, ParameterCollectionSection) {
    // A parameter's value may stand in the value attribute or as the element's text; both forms
    // end up in the same collection.
    auto node = build(R"(<n type="nodeext"><paramcollection><on value="images/on.png"/><off>images/off.png</off></paramcollection></n>)");
    EXPECT_EQ(ext(node)->getParamCollection().get("on"), "images/on.png");
    EXPECT_EQ(ext(node)->getParamCollection().get("off"), "images/off.png");
}

TEST_F(NodeExtTest, RunActionTwiceStartsTwoCopiesAndStopActionStopsOne) {
    // "spin" comes from the template. Each run starts a copy and leaves the stored action alone,
    // which is why the same name can run twice at once.
    auto node = build(R"(<n template="ini/templates/owneractions.xml">
        <events>
            <list name="go"><runaction action="spin"/></list>
            <list name="halt"><stopaction action="spin"/></list>
            <list name="all"><stopallaction/></list>
        </events></n>)");
    auto scene = run(node.get());
    ASSERT_TRUE(ext(node)->getAction("spin"));
    ext(node)->runEvent("go");
    ext(node)->runEvent("go");
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    step(0.5f);
    EXPECT_NEAR(node->getPositionX(), 10, 1e-3f) << "two independent copies, each 5 of its 10 in half a second";
    // One stop ends one copy, so 2 becomes 1; the "all" list then clears what is left, whatever
    // its name.
    ext(node)->runEvent("halt");
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    ext(node)->runEvent("all");
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// Nodes built from one description share what their named actions were parsed into, but
// each name still stops only its own copies, even when two names hold the same text; and a
// run never touches what the next node is built from.
TEST_F(NodeExtTest, NamedActionsOfOneTextStopApartAndRunsLeaveTheNextBuildFresh) {
    const char* xml = R"(<n type="nodeext"><actions>
            <a name="left" value="MoveBy[1,-10,0]"/><a name="right" value="MoveBy[1,-10,0]"/></actions>
        <events>
            <list name="go"><runaction action="left"/><runaction action="right"/></list>
            <list name="halt"><stopaction action="left"/></list>
        </events></n>)";
    auto node = build(xml);
    auto scene = run(node.get());
    // The two names hold equal text but must be two distinct actions. If they were one, stopping
    // "left" could stop the copy started for "right".
    EXPECT_NE(ext(node)->getAction("left"), ext(node)->getAction("right"));
    ext(node)->runEvent("go");
    ext(node)->runEvent("halt");
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u) << "stopping one name leaves the other running";
    step(0.5f);
    // Only "right" is still moving: -10 over one second gives -5 after half of it.
    EXPECT_NEAR(node->getPositionX(), -5, 1e-3f);

    // Built from the same text after the first node has already run its actions. Progress or a
    // stop leaking into the shared parse result would show up as a wrong position here.
    auto next = build(xml);
    scene->addChild(next.get());
    ext(next)->runEvent("go");
    step(0.25f);
    EXPECT_NEAR(next->getPositionX(), -5, 1e-3f) << "two fresh copies, each 2.5 of its 10 in a quarter second";
}

TEST_F(NodeExtTest, MissingActionOrTargetIsLogged) {
    // The node has no "spin" action either, but for list "b" the missing target has to be
    // reported. Both messages name the owner, so that the faulty description can be found.
    auto node = build(R"(<n type="nodeext" name="owner"><events>
        <list name="a"><runaction action="nosuch"/></list>
        <list name="b"><action action="spin" state="run" target="nowhere"/></list>
    </events></n>)");
    bw::LogCapture log;
    ext(node)->runEvent("a");
    ext(node)->runEvent("b");
    EXPECT_TRUE(log.contains("EventAction::execute: cannot find action. context: [owner], action name: [nosuch]"));
    EXPECT_TRUE(log.contains("EventAction::execute: cannot find target. context: [owner], path: [nowhere]"));
}

TEST_F(NodeExtTest, SetPropertyByIdAndByName) {
    // Three ways to reach a property: "pos" is built in, "caption" is a link declared by the
    // template, and targettags sends "visible" to the child with tag 3 instead of the node itself.
    auto node = build(R"(<n template="ini/templates/button.xml"><events><list name="l">
        <setproperty property="pos" value="4x5"/>
        <setproperty property="caption" value="linked"/>
        <setproperty property="visible" value="no" targettags="3"/>
    </list></events><children><node type="node" tag="3"/></children></n>)");
    ext(node)->runEvent("l");
    EXPECT_EQ(node->getPosition(), bw::Vec2(4, 5));
    EXPECT_EQ(dynamic_cast<bw::Label*>(getNodeByPath(node.get(), "title/label"))->getString(), "linked");
    EXPECT_FALSE(node->getChildByTag(3)->isVisible());
}

TEST_F(NodeExtTest, CreateNodeAttachesAnInlineNodeOnceAndFilesEveryRun) {
    // The target ".." makes the owner's parent receive the new nodes, so they are looked for under
    // the root, beside the owner.
    auto root = build(R"(<r type="node"><children><node type="nodeext" name="owner" pos="100x200"><events><list name="make">
        <createnode target=".." posinfo_offset="10x0" additionalzorder="1000">
            <node type="node" name="inline" pos="1x1"/>
            <path file="ini/templates/spawned.xml"/>
        </createnode>
    </list></events></node></children></r>)");
    auto* owner = dynamic_cast<NodeExt*>(root->getChildByName("owner"));
    ASSERT_TRUE(owner);
    owner->runEvent("make");
    // The second run finds the inline node already attached and leaves it, while the path entry
    // builds another node from its file each time: one "inline", two "spawned".
    owner->runEvent("make");
    size_t inlineCount = 0, spawned = 0;
    for (bw::Node* child : root->getChildren()) {
        inlineCount += child->getName() == "inline";
        spawned += child->getName() == "spawned";
    }
    EXPECT_EQ(inlineCount, 1u);
    EXPECT_EQ(spawned, 2u);
    bw::Node* made = root->getChildByName("inline");
    // Owner 100x200, plus offset 10x0, plus the node's own 1x1, gives 111x201. The second run must
    // not add the offset again.
    EXPECT_EQ(made->getPosition(), bw::Vec2(111, 201));
    // The z order is additionalzorder minus the final y, 1000 - 201 = 799.
    EXPECT_EQ(made->getLocalZOrder(), 1000 - 201) << "lower on the screen is drawn in front";
    EXPECT_EQ(root->getChildByName("spawned")->getPosition(), bw::Vec2(111, 202));
}

TEST_F(NodeExtTest, SceneStackEventsUseTheSceneSource) {
    std::vector<std::string> asked;
    // Records every name it is asked for and can build only "map"; any other name gives null, as
    // for a scene that does not exist.
    EventScene::setSceneSource([&](const std::string& name) -> IntrusivePtr<bw::Scene> {
        asked.push_back(name);
        return name == "map" ? bw::Scene::create() : nullptr;
    });
    auto node = build(R"(<n type="nodeext"><events>
        <list name="push"><scenestack action="push" scene="map"/></list>
        <list name="bad"><scenestack action="replace" scene="game1"/></list>
    </events></n>)");
    auto scene = run(nullptr);
    bw::LogCapture log;
    // Tried first, while the empty scene is still the running one, so that an ignored replace can
    // be seen.
    ext(node)->runEvent("bad");
    step(0);
    EXPECT_EQ(bw::Director::instance().getRunningScene(), scene.get()) << "a scene that cannot be built is ignored";
    ext(node)->runEvent("push");
    // The director changes scenes with a frame, so one of zero length is run before looking.
    step(0);
    EXPECT_NE(bw::Director::instance().getRunningScene(), scene.get());
    EXPECT_EQ(asked, (std::vector<std::string>{"game1", "map"}));
    // The source is global and refers to the local `asked`, so it has to be taken out before the
    // test returns.
    EventScene::setSceneSource(nullptr);
}

TEST_F(NodeExtTest, StatisticEventsReachTheService) {
    std::string got;
    // Receives the event name, the parsed parameters and the push flag. "level:3" arrives as the
    // parameter "level" with the value 3, and push="yes" as true.
    EventStatisticAccumulate::setService([&](const std::string& e, const ParamCollection& p, bool push) {
        got = e + " " + p.get("level") + " " + (push ? "push" : "keep");
    });
    auto node = build(R"(<n type="nodeext"><events><list name="l">
        <statistic_accumulate event="level_start" params="level:3" push="yes"/></list></events></n>)");
    ext(node)->runEvent("l");
    EXPECT_EQ(got, "level_start 3 push");
    // The service holds a reference to the local `got`; left in place, it would outlive it.
    EventStatisticAccumulate::setService(nullptr);
}

// --- callbacks ---------------------------------------------------------------------------

std::vector<std::string>& calls() {
    static std::vector<std::string> c;
    return c;
}

// Answers "cb_shared" and "cb_outer" itself and passes other names to the base class, which keeps
// the layer's built-in callbacks working. The name is captured by value because the callback runs
// long after the lookup.
class OuterProvider : public LayerExt {
public:
    NodeCallback get_callback_by_description(const std::string& name) override {
        if (name == "cb_shared" || name == "cb_outer")
            return [name](bw::Ref*) { calls().push_back("outer " + name); };
        return LayerExt::get_callback_by_description(name);
    }
};

// Competes with the outer provider for "cb_shared" only. It has no answer for "cb_outer", so that
// lookup has to go on outwards.
class InnerProvider : public NodeExt_ {
public:
    NodeCallback get_callback_by_description(const std::string& name) override {
        if (name == "cb_shared") return [](bw::Ref*) { calls().push_back("inner cb_shared"); };
        return NodeExt_::get_callback_by_description(name);
    }
};

// Activates the menu item at a path of node names. A failed assertion leaves only this function,
// so the calling test goes on without the click.
void click(bw::Node* root, const std::string& path) {
    auto* item = dynamic_cast<bw::MenuItem*>(getNodeByPath(root, path));
    ASSERT_TRUE(item) << path;
    item->activate();
}

TEST_F(NodeExtTest, CallbacksAreResolvedInnermostProviderFirst) {
    // Both types have to be booked before the description that names them is built.
    Factory::shared().book<OuterProvider>("test_outer");
    Factory::shared().book<InnerProvider>("test_inner");
    calls().clear();
    auto root = build(R"(<o type="test_outer"><children>
        <node type="menuitem" name="a" callback="cb_shared"/>
        <node type="test_inner" name="inner"><children>
            <node type="menuitem" name="b" callback="cb_shared"/>
            <node type="menuitem" name="c" callback="cb_outer"/>
            <node type="menuitem" name="d" callback="cb_nobody"/>
        </children></node>
    </children></o>)");
    EXPECT_EQ(xmlLoader::directoryDepth(), 0u) << "the stack is empty between builds";
    // "a" sits directly under the outer provider. "b" gets the inner answer to the same name, "c"
    // falls through to the outer one, and "d" is answered by nobody, so four clicks give three
    // calls.
    click(root.get(), "a");
    click(root.get(), "inner/b");
    click(root.get(), "inner/c");
    click(root.get(), "inner/d");
    EXPECT_EQ(calls(), (std::vector<std::string>{"outer cb_shared", "inner cb_shared", "outer cb_outer"}));
    EXPECT_FALSE(xmlLoader::get_callback_by_description("cb_shared")) << "nobody answers outside building";
}

TEST_F(NodeExtTest, RunEventAndOpenUrlCallbacks) {
    // Static, so the launcher can write to it without capturing anything.
    static std::string opened;
    setUrlLauncher([](const std::string& url) { opened = url; });
    auto root = build(R"(<o type="nodeext"><events><list name="hi"><setproperty property="tag" value="11"/></list></events>
        <children><node type="menuitem" name="a" callback="runevent:hi"/>
                  <node type="menuitem" name="b" callback="openurl:https://example.org/x"/></children></o>)");
    click(root.get(), "a");
    // The event ran on the node that answered the callback, not on the button that was pressed.
    EXPECT_EQ(root->getTag(), 11);
    click(root.get(), "b");
    // Only the first colon separates the command from its argument; the one inside the address
    // must be kept.
    EXPECT_EQ(opened, "https://example.org/x");
    setUrlLauncher(nullptr);

    // A button that outlives the node answering its callback does nothing.
    IntrusivePtr<bw::Node> item(root->getChildByName("a"));
    // The button is held by `item`, so it survives both leaving its parent and the root's
    // destruction. Its callback still refers to the root, and must notice that it is gone.
    item->removeFromParent();
    root.reset();
    // Nothing is compared here: the test passes if the press returns normally.
    dynamic_cast<bw::MenuItem*>(item.get())->activate();
}

// A scene with a layer stack that records what is pushed.
class RecordingStackScene : public bw::Scene, public LayerStackTarget {
public:
    // Writes down the layer's name and the two flags. It neither shows nor keeps the layer.
    void pushLayer(bw::Layer* layer, bool exclusive, bool deferred) override {
        pushed.push_back(layer->getName() + (exclusive ? " exclusive" : "") + (deferred ? " deferred" : ""));
    }
    std::vector<std::string> pushed;
};

TEST_F(NodeExtTest, LayerCallbacksCloseAndPushLayer) {
    // The layer goes into this running scene, because both pushing and closing depend on the scene
    // it is in.
    auto scene = bw::make_intrusive<RecordingStackScene>();
    bw::Director::instance().runWithScene(scene.get());
    step(0);
    auto layer = build(R"(<l type="layerext"><children>
        <node type="menuitem" name="push" callback="pushlayer:ini/templates/dialog.xml"/>
        <node type="menuitem" name="notalayer" callback="pushlayer:ini/templates/spawned.xml"/>
        <node type="menuitem" name="close" callback="close"/>
    </children></l>)");
    scene->addChild(layer.get());
    click(layer.get(), "push");
    // The root of spawned.xml is not a layer, so the press must push nothing; only the dialog is
    // on record, exclusive and not deferred.
    click(layer.get(), "notalayer");
    EXPECT_EQ(scene->pushed, std::vector<std::string>{"dialog exclusive"});
    click(layer.get(), "close");
    // Closing a layer takes effect with the next frame, not within the click.
    step(0);
    EXPECT_FALSE(layer->getParent());
}

// --- layers ------------------------------------------------------------------------------

TEST_F(NodeExtTest, AppearanceRunsOnTheFirstEntryOnly) {
    // The zero-length rotation adds its 10 degrees in one go and adds up when repeated. After
    // leaving and entering again, 10 shows a single run, where a second one would give 20.
    auto layer = build(R"(<l type="layerext"><events><list name="appearance">
        <runaction action="count"/></list></events>
        <actions><a name="count" value="RotateBy[0,10]"/></actions></l>)");
    auto* l = dynamic_cast<LayerExt*>(layer.get());
    ASSERT_TRUE(l);
    EXPECT_TRUE(l->isAppearancePending());
    EXPECT_EQ(layer->getContentSize(), bw::Size()) << "a layer extension starts without a size";
    auto scene = run(layer.get());
    step(0.1f);
    // Called by hand to imitate a layer that is taken out and shown again.
    layer->onExit();
    layer->onEnter();
    step(0.1f);
    EXPECT_FALSE(l->isAppearancePending());
    EXPECT_FLOAT_EQ(layer->getRotation(), 10);
}

TEST_F(NodeExtTest, DisappearanceWithoutAListRemovesTheLayer) {
    auto layer = build(R"(<l type="layerext"/>)");
    auto* l = dynamic_cast<LayerExt*>(layer.get());
    auto holder = bw::Node::create();
    holder->addChild(layer.get());
    // The holder is not in a running scene yet, so the request has no effect without force.
    l->disappearance(false);
    EXPECT_TRUE(layer->getParent()) << "outside the running scene nothing happens unless forced";

    auto scene = run(holder.get());
    l->disappearance(false);
    // Without force the removal needs a frame to happen; the forced one further down is checked
    // with no step in between.
    step(0);
    EXPECT_FALSE(layer->getParent());

    auto forced = build(R"(<l type="layerext"/>)");
    // Takes the holder out of the running scene, so the forced case is tested on a layer that is
    // not running. The local pointer keeps the holder alive.
    holder->removeFromParent();
    holder->addChild(forced.get());
    dynamic_cast<LayerExt*>(forced.get())->disappearance(true);
    EXPECT_FALSE(forced->getParent()) << "forced while not running: removed at once";
}

// When a "disappearance" list exists, the layer is not removed for it: the list has to end in a
// removal of its own, here RemoveSelf after half a second.
TEST_F(NodeExtTest, DisappearanceWithAListLeavesTheRemovalToTheList) {
    auto layer = build(R"(<l type="layerext"><events><list name="disappearance">
        <setproperty property="tag" value="4"/>
        <runaction action="out"/></list></events>
        <actions><a name="out" value="Sequence[DelayTime[0.5],RemoveSelf[]]"/></actions></l>)");
    auto scene = run(layer.get());
    dynamic_cast<LayerExt*>(layer.get())->disappearance(false);
    step(0.1f);
    EXPECT_EQ(layer->getTag(), 4);
    EXPECT_TRUE(layer->getParent()) << "still there while the list's action runs";
    // 0.1 + 0.5 = 0.6 s is past the delay of 0.5 s, so RemoveSelf has run.
    step(0.5f);
    EXPECT_FALSE(layer->getParent());
}

TEST_F(NodeExtTest, BackKeyClosesUnlessTurnedOff) {
    auto layer = build(R"(<l type="layerext"/>)");
    auto* l = dynamic_cast<LayerExt*>(layer.get());
    auto scene = run(layer.get());
    // Three releases, each changing one condition: Back while turned off, another key while turned
    // on, and Back while turned on. Only the last may close the layer.
    l->setDispatchKeyBack(false);
    l->onKeyReleased(bw::KeyCode::Back, nullptr);
    // Closing would take a frame to show, so each check is made after one; otherwise a wrong close
    // could go unseen.
    step(0);
    EXPECT_TRUE(layer->getParent());
    l->setDispatchKeyBack(true);
    l->onKeyReleased(bw::KeyCode::Menu, nullptr);
    step(0);
    EXPECT_TRUE(layer->getParent());
    l->onKeyReleased(bw::KeyCode::Back, nullptr);
    step(0);
    EXPECT_FALSE(layer->getParent());
}

TEST_F(NodeExtTest, LoadWithFolderAndFile) {
    // Built by type alone, so the node starts without a description and load() supplies everything
    // that is checked.
    auto node = Factory::shared().build<NodeExt_>("nodeext");
    ASSERT_TRUE(node);
    node->load("ini/templates", "spawned.xml");
    EXPECT_EQ(node->getName(), "spawned");
    // Emptied between loads, so a name left from the previous one cannot pass for a successful
    // load.
    node->setName("");
    // A folder may come with or without its closing slash, and with an empty folder the file name
    // is taken as the whole path.
    node->load("ini/templates/", "spawned.xml");
    EXPECT_EQ(node->getName(), "spawned");
    node->setName("");
    node->load("", "ini/templates/spawned.xml");
    EXPECT_EQ(node->getName(), "spawned");
}

}  // namespace
