// The layer stack: exclusive pushes pause and shadow what lies below, closing resumes it;
// groups, deferred pushes and the pushes and closings that must change nothing.
#include "LayerStackSupport.h"
#include "scenes/NodeExtKinds.h"

// Pushes probe layers onto a running scene and checks which of them run, how they are stacked and
// what becomes of the shadows between them. An exclusive push opens a new group with a shadow
// below it and pauses the group underneath; a push that is not exclusive joins the top group. A
// layer is closed simply by removing it from its parent, and when the last layer of the top group
// goes, the shadow goes too and the group below resumes. The main layer forms the bottom group,
// which stays. The last two arguments of pushLayer say whether the push is exclusive and whether
// it waits for the shadow.
TEST_F(LayerStackTest, ExclusivePushesPauseBelowAndClosingResumesInOrder) {
    ASSERT_TRUE(active(*main));
    auto first = ProbeLayer::make("first");
    auto second = ProbeLayer::make("second");
    scene->pushLayer(first.get(), true, false);
    EXPECT_TRUE(paused(*main));
    EXPECT_TRUE(active(*first));
    scene->pushLayer(second.get(), true, false);
    EXPECT_TRUE(paused(*main));
    EXPECT_TRUE(paused(*first));
    EXPECT_TRUE(active(*second));

    // Layers take the even places and each shadow the odd one just below its layer, so a shadow
    // covers all that is under the layer and nothing of the layer itself.
    EXPECT_EQ(main->getLocalZOrder(), 0);
    EXPECT_EQ(first->getLocalZOrder(), 2);
    EXPECT_EQ(second->getLocalZOrder(), 4);
    ASSERT_EQ(scene->getShadows().size(), 2u);
    EXPECT_EQ(scene->getShadows()[0]->getLocalZOrder(), 1);
    EXPECT_EQ(scene->getShadows()[1]->getLocalZOrder(), 3);

    // Kept to prove that closing the upper layer takes away the upper shadow and leaves this very
    // one in place.
    IntrusivePtr<bw::Sprite> lowerShadow = scene->getShadows()[0];
    second->removeFromParent();
    EXPECT_TRUE(active(*first));
    EXPECT_TRUE(paused(*main));
    EXPECT_EQ(shadowsInScene(), 1u) << "only the shadow at 3 fades out";
    EXPECT_EQ(scene->getShadows().front(), lowerShadow);

    first->removeFromParent();
    EXPECT_TRUE(active(*main));
    EXPECT_EQ(shadowsInScene(), 0u);
    EXPECT_EQ(scene->getGroups().size(), 1u);
}

TEST_F(LayerStackTest, TheShadowFadesInCoversTheDesignAreaAndFadesOut) {
    scene->setColorShadow({10, 20, 30});
    auto dialog = ProbeLayer::make("dialog");
    scene->pushLayer(dialog.get(), true, false);
    ASSERT_EQ(scene->getShadows().size(), 1u);
    // The scene drops the shadow from its list as soon as the dialog closes, so a reference is
    // held here to watch the fade-out to its end.
    IntrusivePtr<bw::Sprite> shadow = scene->getShadows().front();
    EXPECT_EQ(shadow->getOpacity(), 0);
    EXPECT_EQ(shadow->getColor(), bw::Color3B(10, 20, 30));
    EXPECT_FLOAT_EQ(shadow->getScaleX(), 1024);
    EXPECT_FLOAT_EQ(shadow->getScaleY(), 768);
    EXPECT_EQ(shadow->getPosition(), bw::Vec2(512, 384));
    step(0.1f);
    // Half of the final 128 after 0.1 means that the fade lasts 0.2; the next step brings the
    // total to 0.25, safely past its end. The fade-out below runs at the same pace.
    EXPECT_NEAR(shadow->getOpacity(), 64, 2);
    step(0.15f);
    EXPECT_EQ(shadow->getOpacity(), 128);

    dialog->removeFromParent();
    EXPECT_TRUE(scene->getShadows().empty());
    step(0.1f);
    EXPECT_NEAR(shadow->getOpacity(), 64, 2);
    step(0.15f);
    EXPECT_EQ(shadow->getParent(), nullptr) << "removed once faded out";
}

TEST_F(LayerStackTest, ANonExclusivePushJoinsTheTopGroupThatClosesWhole) {
    auto dialog = ProbeLayer::make("dialog");
    auto side = ProbeLayer::make("side");
    scene->pushLayer(dialog.get(), true, false);
    scene->pushLayer(side.get(), false, false);
    // Places go up by two even without a shadow, so 3 stays empty.
    EXPECT_EQ(side->getLocalZOrder(), 4);
    EXPECT_EQ(scene->getShadows().size(), 1u) << "no shadow of its own";
    EXPECT_TRUE(active(*dialog));
    EXPECT_TRUE(active(*side));

    // Closing the layer that opened the group does not close the group while another layer is in
    // it, so the main layer has to stay paused.
    dialog->removeFromParent();
    EXPECT_EQ(scene->getGroups().size(), 2u) << "not the last of its group: nothing changes";
    EXPECT_TRUE(paused(*main));

    side->removeFromParent();
    EXPECT_EQ(scene->getGroups().size(), 1u);
    EXPECT_TRUE(active(*main));
}

// A deferred push shows its shadow at once and adds the layer only when the fade-in is over. A
// second one made meanwhile is queued whole: its shadow does not start until the first layer is
// in, so the two need a step of 0.25 each.
TEST_F(LayerStackTest, ADeferredPushWaitsForTheShadowAndASecondOneFollowsIt) {
    auto first = ProbeLayer::make("first");
    auto second = ProbeLayer::make("second");
    scene->pushLayer(first.get(), true, true);
    scene->pushLayer(second.get(), true, true);
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(second->getParent(), nullptr);
    EXPECT_TRUE(scene->hasPendingPush());
    // Two pushes but one shadow, because the second push has not begun.
    ASSERT_EQ(scene->getShadows().size(), 1u);

    step(0.25f);  // the first shadow has faded in
    EXPECT_EQ(first->getParent(), scene.get());
    EXPECT_EQ(first->getLocalZOrder(), 2);
    EXPECT_EQ(second->getParent(), nullptr) << "waits for its own shadow";
    step(0.25f);
    EXPECT_EQ(second->getParent(), scene.get());
    EXPECT_EQ(second->getLocalZOrder(), 4);
    EXPECT_FALSE(scene->hasPendingPush());
    EXPECT_EQ(scene->getGroups().size(), 3u);
    // Adding the layer must not create another shadow on top of the one that was faded in while it
    // waited.
    EXPECT_EQ(scene->getShadows().size(), 2u) << "each reuses the shadow shown for it";
    EXPECT_EQ(shadowsInScene(), 2u);
    EXPECT_TRUE(paused(*main));
    EXPECT_TRUE(paused(*first));
    EXPECT_TRUE(active(*second));

    second->removeFromParent();
    EXPECT_TRUE(active(*first));
    first->removeFromParent();
    EXPECT_TRUE(active(*main));
    EXPECT_EQ(shadowsInScene(), 0u);
}

// A layer can be in the stack only once. Pushing it again is ignored and logged whatever the flags
// are, and the same holds for the main layer; a second entry would need two closings for one
// removal.
TEST_F(LayerStackTest, RepeatedPushesAndClosingsWithNothingAboveChangeNothing) {
    auto dialog = ProbeLayer::make("dialog");
    scene->pushLayer(dialog.get(), true, false);
    {
        bw::LogCapture log;
        scene->pushLayer(dialog.get(), true, false);
        scene->pushLayer(dialog.get(), false, true);
        scene->pushLayer(main.get(), true, false);
        EXPECT_EQ(log.count("push ignored"), 3u);
    }
    EXPECT_EQ(scene->getGroups().size(), 2u);
    EXPECT_EQ(scene->getShadows().size(), 1u);
    EXPECT_EQ(dialog->getLocalZOrder(), 2);

    dialog->removeFromParent();
    ASSERT_EQ(scene->getGroups().size(), 1u);
    // The closing hook is called directly for a layer that must not be dropped, the main one, and
    // for one that is already out of the stack. Neither may remove a group.
    scene->on_layerClosed(main.get());
    scene->on_layerClosed(dialog.get());
    EXPECT_EQ(scene->getGroups().size(), 1u);
    EXPECT_EQ(scene->getMainLayer(), main.get());
    EXPECT_TRUE(active(*main));
}

// Leaving a scene makes its layers exit as well, which looks like a closing from the layer's side.
// The scene must take it as one only while it runs itself, or the stack would be empty on return.
TEST_F(LayerStackTest, LayersLeavingAStoppedSceneCloseNothing) {
    auto dialog = ProbeLayer::make("dialog");
    scene->pushLayer(dialog.get(), true, false);
    // Another scene is pushed over it: this one is left, with its stack as it was.
    auto other = bw::Scene::create();
    bw::Director::instance().pushScene(other.get());
    // The step lets the director carry out the change of scene before its effects are checked; the
    // same goes for popScene below.
    step(0);
    ASSERT_FALSE(scene->isRunning());
    EXPECT_EQ(scene->getGroups().size(), 2u);
    EXPECT_FALSE(dialog->isRunning());

    bw::Director::instance().popScene();
    step(0);
    ASSERT_TRUE(scene->isRunning());
    EXPECT_TRUE(active(*dialog));
    // Entering again must not simply resume every child: the main layer is still covered by the
    // dialog.
    EXPECT_TRUE(paused(*main)) << "only the top group runs after entering again";
}

TEST_F(LayerStackTest, ResettingTheMainLayerDropsTheStack) {
    auto dialog = ProbeLayer::make("dialog");
    scene->pushLayer(dialog.get(), true, false);
    auto next = ProbeLayer::make("next");
    scene->resetMainLayer(next.get());
    EXPECT_EQ(scene->getGroups().size(), 1u);
    EXPECT_EQ(dialog->getParent(), nullptr);
    // `main` still refers to the old main layer, which is detached along with the dialog.
    EXPECT_EQ(main->getParent(), nullptr);
    EXPECT_EQ(shadowsInScene(), 0u);
    EXPECT_TRUE(active(*next));
}

TEST_F(LayerStackTest, ALayerOutlivingItsSceneClosesNothing) {
    auto dialog = ProbeLayer::make("dialog");
    scene->pushLayer(dialog.get(), true, false);
    bw::Director::instance().replaceScene(bw::Scene::create().get());
    step(0);
    // The director has already moved on to another scene, so this gives up the reference held here
    // and leaves the dialog without a parent, free to be added to another one.
    scene = nullptr;  // the scene dies; the dialog is still held here
    auto holder = bw::Scene::create();
    holder->addChild(dialog.get());
    bw::Director::instance().replaceScene(holder.get());
    step(0);
    // Only a running layer goes through its exit when removed, so without this the removal below
    // might test nothing.
    ASSERT_TRUE(dialog->isRunning());
    holder->removeChild(dialog.get(), false);  // runs its old exit hook (sanitizers watch)
    EXPECT_FALSE(dialog->isRunning());
}

TEST_F(LayerStackTest, APushLayerCallbackReachesTheRunningScene) {
    auto screen = bw::make_intrusive<LayerExt>();
    ASSERT_TRUE(screen->init());
    // Not exclusive, so the screen joins the main layer's group and the count stays at one. The
    // second group found below therefore comes from the callback alone.
    scene->pushLayer(screen.get(), false, false);
    EXPECT_EQ(screen->getSmartScene(), scene.get());
    NodeCallback push = screen->get_callback_by_description("pushlayer:ini/templates/dialog.xml");
    ASSERT_TRUE(push);
    // The callback gets no sender; it finds the scene through the layer it was made from, and its
    // push is exclusive, as the new group and the shadow show.
    push(nullptr);
    ASSERT_EQ(scene->getGroups().size(), 2u);
    EXPECT_EQ(scene->getTopLayer()->getName(), "dialog");
    EXPECT_EQ(scene->getShadows().size(), 1u);
}
