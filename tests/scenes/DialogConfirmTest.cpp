// The confirmation dialog: answer codes, closing only when a listener agrees (or none
// listens), one answer per double click, and the ask-no-more switch in the user data.
#include <memory>
#include <vector>

#include "LayerStackSupport.h"
#include "TempStore.h"
#include "engine/MenuItem.h"
#include "scenes/DialogConfirm.h"

namespace {

// Counts the groups the stack closes.
class CountingScene : public SmartScene {
public:
    void onLayerPoped(LayerPtr) override { ++pops; }
    int pops = 0;
};

// A switch button that carries its pictures in its parameter bag, as descriptions give them.
class SwitchItem : public bw::MenuItemImage, public NodeExt {
public:
    // Starts without a picture. The switch tests fill the parameter bag after the item is made,
    // and the dialog picks the picture from there.
    bool init() override { return true; }
};

class DialogConfirmTest : public SceneTest {
protected:
    static constexpr const char* kPath = "ini/dialogs/confirm.xml";

    // The base class sets up first, and the store is there before any dialog is made, since
    // dialogs keep their switch in the user data. The zero step at the end lets the scene take
    // over before a test pushes a layer.
    void SetUp() override {
        SceneTest::SetUp();
        store = std::make_unique<TempStore>();
        main = ProbeLayer::make("main");
        scene = SmartScene::create<CountingScene>(main.get());
        bw::Director::instance().runWithScene(scene.get());
        step(0);
    }
    // Undone in reverse order: the scene goes before the store, and both go before the base class
    // tears down what they run on.
    void TearDown() override {
        scene = nullptr;
        store.reset();
        SceneTest::TearDown();
    }
    // ASSERT macros need a function that returns void, so a failed creation is reported with
    // EXPECT and the empty pointer is handed back.
    IntrusivePtr<DialogConfirm> show(const std::string& key = "test", bool showSwitch = true) {
        auto dialog = DialogConfirm::create(kPath, key, showSwitch);
        EXPECT_TRUE(dialog);
        if (!dialog) return dialog;
        // The listener's return value decides whether the dialog may close. It reads agree through
        // this when the answer arrives, so a test can still change it after the dialog is shown.
        dialog->observer.add(1, [this](int answer) {
            answers.push_back(answer);
            return agree;
        });
        scene->pushLayer(dialog.get(), true, false);
        step(0);
        return dialog;
    }
    // Calls the button directly, without a touch. The ASSERT leaves only this helper, so the
    // calling test goes on after a missing button.
    static void press(DialogConfirm& dialog, const std::string& item) {
        auto* button = dynamic_cast<bw::MenuItem*>(dialog.getChildByPath("menu/" + item));
        ASSERT_TRUE(button) << item;
        button->activate();
    }
    // An open dialog has the scene as its parent. The test's own handle keeps a closed dialog
    // alive, so it can still be asked.
    bool isOpen(const DialogConfirm& dialog) const { return dialog.getParent() == scene.get(); }

    std::unique_ptr<TempStore> store;
    IntrusivePtr<ProbeLayer> main;
    IntrusivePtr<CountingScene> scene;
    std::vector<int> answers;
    bool agree = true;
};

TEST_F(DialogConfirmTest, EachChoiceSendsItsBitsAndCloses) {
    struct Case {
        const char* button;
        bool switchOn;
        int code;
    };
    // The code is made of bits: 1 for ok, 2 for cancel, and 4 added when the switch is on. So ok
    // gives 1 + 4 = 5 and cancel gives 2 + 4 = 6.
    for (const Case& c : {Case{"ok", false, 1}, Case{"cancel", false, 2}, Case{"ok", true, 5}, Case{"cancel", true, 6}}) {
        answers.clear();
        // Every case gets its own key, such as caseokon, so a switch remembered in one case does
        // not show up in another.
        auto dialog = show(std::string("case") + c.button + (c.switchOn ? "on" : "off"));
        if (c.switchOn) press(*dialog, "dontask");
        press(*dialog, c.button);
        step(0.1f, 2);
        EXPECT_EQ(answers, std::vector<int>{c.code}) << c.button << c.switchOn;
        EXPECT_FALSE(isOpen(*dialog)) << c.button << c.switchOn;
        EXPECT_EQ(DialogConfirm::isDontAsk(dialog->getDontAskKey()), c.switchOn) << c.button;
    }
    EXPECT_EQ(scene->pops, 4);
}

TEST_F(DialogConfirmTest, ItStaysOpenWhenTheListenerRefusesAndClosesWithoutListeners) {
    agree = false;
    auto dialog = show();
    press(*dialog, "ok");
    step(0.1f, 2);
    EXPECT_TRUE(isOpen(*dialog));
    EXPECT_TRUE(paused(*main));

    // Made without show(), which would add a listener. It lies above the dialog that was refused,
    // and closing it must leave that one open.
    auto silent = DialogConfirm::create(kPath, "silent", false);
    ASSERT_TRUE(silent);
    scene->pushLayer(silent.get(), true, false);
    step(0);
    press(*silent, "cancel");
    step(0.1f, 2);
    EXPECT_FALSE(isOpen(*silent));
    EXPECT_TRUE(isOpen(*dialog));
}

TEST_F(DialogConfirmTest, ADoubleClickAnswersAndClosesOnce) {
    auto dialog = show();
    // All four inputs come before the next step, so the dialog is still there for each of them.
    // Only the first may count: one answer, one closed group, and no later No from cancel or the
    // back key.
    press(*dialog, "ok");
    press(*dialog, "ok");
    press(*dialog, "cancel");
    bw::Director::instance().getEventDispatcher().injectBackKey();
    step(0.1f, 3);
    EXPECT_EQ(answers, std::vector<int>{DialogConfirm::Yes});
    EXPECT_EQ(scene->pops, 1);
    EXPECT_FALSE(isOpen(*dialog));
    EXPECT_TRUE(active(*main));
}

TEST_F(DialogConfirmTest, TheBackKeyIsARefusal) {
    auto dialog = show();
    bw::Director::instance().getEventDispatcher().injectBackKey();
    step(0.1f, 2);
    // The same code as cancel with the switch off, so a listener cannot tell the two apart.
    EXPECT_EQ(answers, std::vector<int>{DialogConfirm::No});
    EXPECT_FALSE(isOpen(*dialog));
}

TEST_F(DialogConfirmTest, TheSwitchIsShownOnRequestAndShowsItsState) {
    auto hidden = DialogConfirm::create(kPath, "hidden", false);
    auto shown = DialogConfirm::create(kPath, "shown", true);
    EXPECT_FALSE(hidden->getChildByPath("menu/dontask")->isVisible());
    EXPECT_TRUE(shown->getChildByPath("menu/dontask")->isVisible());

    auto item = bw::make_intrusive<SwitchItem>();
    SwitchItem& button = *item;
    button.getParamCollection()["on"] = "images/square.png";
    button.getParamCollection()["off"] = "images/plain.png";
    // Gives 0 while the button has no picture, so a picture that was never set cannot pass for the
    // one unit of square.png or for the wider plain.png.
    auto pictureSize = [&] { return button.getNormalImage() ? button.getNormalImage()->getContentSize().width : 0.f; };
    // The callback is called directly with the button as its sender, and flips the switch each
    // time: the first call takes the on picture, the second the off picture.
    shown->cb_dontask(&button);
    EXPECT_TRUE(shown->isDontAskOn());
    EXPECT_FLOAT_EQ(pictureSize(), 1) << "square.png, one unit wide";
    shown->cb_dontask(&button);
    EXPECT_FALSE(shown->isDontAskOn());
    EXPECT_GT(pictureSize(), 1);
}

TEST_F(DialogConfirmTest, TheRememberedSwitchSurvivesARestartOnlyOnceSaved) {
    auto dialog = show("expand");
    press(*dialog, "dontask");
    press(*dialog, "ok");
    EXPECT_TRUE(DialogConfirm::isDontAsk("expand"));
    // The dialog stores the switch under dialog_dontask_ followed by its key. It can be read at
    // once, but it is only in memory until the user data is saved, so the restart below loses it.
    EXPECT_EQ(UserData::shared().get<bool>("dialog_dontask_expand", false), true);
    store->restart();
    EXPECT_FALSE(DialogConfirm::isDontAsk("expand")) << "setDontAsk does not save";

    DialogConfirm::setDontAsk("expand");
    // This time the save comes before the restart, so the switch is still there afterwards. The
    // key other shows that it is kept for each dialog separately.
    UserData::shared().save();
    store->restart();
    EXPECT_TRUE(DialogConfirm::isDontAsk("expand"));
    EXPECT_FALSE(DialogConfirm::isDontAsk("other"));
}

}  // namespace
