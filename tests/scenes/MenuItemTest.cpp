// Image buttons: sound, delayed activation with its sender, the press animation and a
// description that replaces it, pictures and labels; the cooldown button's cycle.
#include <cmath>
#include <memory>

#include "SceneTestSupport.h"
#include "engine/RecordingAudioBackend.h"
#include "factory/Factory.h"
#include "media/AudioEngine.h"
#include "scenes/MenuItemCooldown.h"
#include "scenes/MenuItemTextBG.h"
#include "scenes/mlMenuItem.h"

namespace {

// Puts a recording audio backend in place of the global one for the length of a test, so played
// sounds can be counted. Buttons from button() write their senders into the fixture, and must not
// fire once it is gone.
class MenuItemTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        auto recorder = std::make_unique<bw::RecordingAudioBackend>();
        // Taken before the move, which leaves the unique_ptr empty. The backend itself stays at
        // the same address, so this pointer can be used until TearDown.
        audio = recorder.get();
        // The backend that was active before is kept, so that TearDown can put it back.
        previous = bw::setAudioBackend(std::move(recorder));
        AudioEngine::shared();
    }
    void TearDown() override {
        // Takes the recorder out of use, so `audio` must not be touched after this line.
        bw::setAudioBackend(std::move(previous));
        SceneTest::TearDown();
    }
    // A button whose callback records each sender.
    IntrusivePtr<mlMenuItem> button() {
        // The sound is emptied below so that presses in the sender tests play nothing.
        auto item = mlMenuItem::create("images/plain.png", [this](bw::Ref* sender) { senders.push_back(sender); });
        item->setSound("");
        return item;
    }

    // A fresh running scene holding the node (one per table case).
    IntrusivePtr<bw::Scene> show(bw::Node* node) {
        // Each case starts from a reset director, so a scene or a delayed call left from the
        // previous case cannot disturb the counts.
        bw::Director::instance().reset();
        return run(node);
    }

    bw::RecordingAudioBackend* audio = nullptr;
    // Plain addresses that keep nothing alive: they are good for comparing, not for calling into.
    std::vector<bw::Ref*> senders;

private:
    std::unique_ptr<bw::AudioBackend> previous;
};

// A null sound leaves the button untouched, so it plays the default from the macro; an empty
// string is set explicitly and silences it. The two must not be mixed up.
TEST_F(MenuItemTest, TheClickSoundIsPlayedUnlessItIsEmpty) {
    setMacro("sound_button", "sounds/click.ogg");
    struct Case {
        const char* sound;  // null: the default
        size_t effects;
    } cases[] = {{nullptr, 1}, {"", 0}, {"sounds/fire_loop.ogg", 1}};
    for (const Case& c : cases) {
        auto item = mlMenuItem::create("images/plain.png", [](bw::Ref*) {});
        if (c.sound) item->setSound(c.sound);
        // Cleared after the button is set up, so only what activate() plays is counted.
        audio->clearCalls();
        item->activate();
        EXPECT_EQ(audio->playedEffects().size(), c.effects) << (c.sound ? c.sound : "default");
    }
}

TEST_F(MenuItemTest, ADelayedActivationRunsLaterWithTheSenderOfThePress) {
    // With a delay of 0.5 the callback has not run at once, nor after 0.4 s, but it has after 0.4
    // + 0.2 = 0.6 s. With a delay of 0 it runs within on_click, and the count must stay at 1
    // afterwards.
    struct Case {
        float delay;
        size_t callsAtOnce;
        size_t callsAfter04;
        size_t callsAfter06;
    } cases[] = {{0, 1, 1, 1}, {0.5f, 0, 0, 1}};
    for (const Case& c : cases) {
        senders.clear();
        auto item = button();
        item->setDelayOnActivate(c.delay);
        auto scene = show(item.get());
        auto sender = bw::Node::create();
        // The address is noted while the node is still held here, because `sender` is emptied
        // before the delayed callback is checked.
        bw::Ref* pressedBy = sender.get();
        item->on_click(sender.get());
        sender = nullptr;  // the delayed call keeps it
        EXPECT_EQ(senders.size(), c.callsAtOnce) << c.delay;
        step(0.4f);
        EXPECT_EQ(senders.size(), c.callsAfter04) << c.delay;
        step(0.2f);
        // Has to stop the test on a wrong count, since the next line reads senders[0].
        ASSERT_EQ(senders.size(), c.callsAfter06) << c.delay;
        EXPECT_EQ(senders[0], pressedBy);

        senders.clear();
        item->activate();  // pressed by a finger: the button is its own sender
        // Long enough for both cases: 0.6 s is past the 0.5 s delay, and without a delay the call
        // has already been made.
        step(0.6f);
        ASSERT_EQ(senders.size(), 1u);
        EXPECT_EQ(senders[0], item.get());
    }
}

TEST_F(MenuItemTest, ThePressAnimationRunsUnlessTurnedOffOrReplacedByTheDescription) {
    struct Case {
        const char* attributes;
        const char* events;
        bool animated;
    } cases[] = {
        {"", "", true},
        {R"(scale_effect="no")", "", false},
        {"", R"(<events><e name="selected"><setproperty property="tag" value="7"/></e></events>)", false},
    };
    for (const Case& c : cases) {
        // The first piece ends with a space, so the attributes can be appended directly; the ">"
        // after them closes the opening tag. `node` owns the button, and `item` below only borrows
        // it.
        auto node = build(std::string(R"(<b type="menuitem" imageN="images/plain.png" imageS="images::button.png" )") +
                          c.attributes + ">" + c.events + "</b>");
        auto* item = dynamic_cast<mlMenuItem*>(node.get());
        ASSERT_TRUE(item);
        auto scene = show(item);
        item->selected();
        // By 0.35 s the press animation has reached its end scale of 0.8. Without the animation
        // the scale never leaves 1.
        step(0.35f);
        const float pressed = c.animated ? 0.8f : 1.0f;
        EXPECT_FLOAT_EQ(item->getNormalImage()->getScale(), pressed) << c.attributes << c.events;
        EXPECT_FLOAT_EQ(item->getSelectedImage()->getScale(), pressed);
        // Looks at the first character: it is zero for an empty string, so only the case with its
        // own events expects the tag.
        if (*c.events) {
            EXPECT_EQ(item->getTag(), 7) << "the description's own reaction ran";
        }
        item->unselected();
        step(0.25f);
        EXPECT_FLOAT_EQ(item->getNormalImage()->getScale(), 1.0f);
    }
}

TEST_F(MenuItemTest, EventsObserversAndTheOnSelectedCallbackFollowThePress) {
    auto node = build(R"(<b type="menuitem" imageN="images/plain.png" sound="">
        <events><e name="activated"><setproperty property="name" value="fired"/></e>
                <e name="unselected"><setproperty property="z" value="4"/></e></events></b>)");
    auto* item = dynamic_cast<mlMenuItem*>(node.get());
    ASSERT_TRUE(item);
    std::vector<std::string> seen;
    item->selectedObservers.add(0, [&] { seen.push_back("selected"); });
    item->unselectedObservers.add(0, [&] { seen.push_back("unselected"); });
    item->activatedObservers.add(0, [&] { seen.push_back("activated"); });
    // Set last, yet it comes first in the expected order: the callback runs before the observers
    // of the same press. An unexpected sender would show up as "?".
    item->setCallbackOnSelected([&](bw::Ref* sender) { seen.push_back(sender == item ? "onselected" : "?"); });
    item->selected();
    item->unselected();
    item->activate();
    EXPECT_EQ(seen, (std::vector<std::string>{"onselected", "selected", "unselected", "activated"}));
    // The name comes from the "activated" event and the z order from "unselected", so the
    // description's events run alongside the observers and do not replace them.
    EXPECT_EQ(item->getName(), "fired");
    EXPECT_EQ(item->getLocalZOrder(), 4);

    seen.clear();
    item->setEnabled(false);
    item->activate();
    EXPECT_TRUE(seen.empty()) << "a disabled button does not fire";
}

// A description often gives a caption size and no font name: the default face takes it.
TEST_F(MenuItemTest, ACaptionSizeWithoutAFontNameIsKept) {
    auto item = mlMenuItem::create("images/plain.png", "", "", "", "Yes", nullptr);
    // The size is set before the text, and must survive setText even though no font name was ever
    // given.
    item->setSystemFontSize(24);
    item->setText("Yes");
    ASSERT_TRUE(item->getLabelNormal());
    EXPECT_FLOAT_EQ(item->getLabelNormal()->getSystemFontSize(), 24);
}

TEST_F(MenuItemTest, PicturesAreCentredAndCarryTheirLabelToANewNormalPicture) {
    auto item = mlMenuItem::create("images/plain.png", "images::button.png", "", "", "", nullptr);
    // Serves only to tell by address whether the picture was rebuilt.
    bw::Node* first = item->getNormalImage();
    item->setImageNormal("images/plain.png");
    EXPECT_EQ(item->getNormalImage(), first) << "the same name rebuilds nothing";
    EXPECT_FALSE(item->getLabelNormal()->isVisible()) << "no text, no label shown";

    item->setText("Play");
    bw::Label* label = item->getLabelNormal();
    ASSERT_TRUE(label);
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->getString(), "Play");
    // Each picture carries a label of its own, as its child, so the caption is shown and scaled
    // together with the picture.
    EXPECT_EQ(item->getLabelSelected()->getParent(), item->getSelectedImage());

    item->setImageNormal("images::button.png");
    EXPECT_NE(item->getNormalImage(), first);
    EXPECT_EQ(label->getParent(), item->getNormalImage()) << "the label moved onto the new picture";
    // The new picture is 32 wide and the button takes over its size. Pictures and label are then
    // centred at half of that, 32 / 2 = 16; the selected picture and the label have to be placed
    // again too, not just the new picture.
    EXPECT_EQ(item->getContentSize().width, 32);
    EXPECT_EQ(item->getNormalImage()->getPosition(), bw::Vec2(16, 16));
    EXPECT_EQ(item->getSelectedImage()->getPosition(), bw::Vec2(16, 16));
    EXPECT_EQ(label->getPosition(), bw::Vec2(16, 16));
}

TEST_F(MenuItemTest, ATextButtonSitsOnItsBackgroundAndFires) {
    int fired = 0;
    // The background colour is given in fractions and the text colour in bytes. A red of 1 becomes
    // 255, and an alpha of 0.5 becomes 0.5 * 255 = 127.5, cut to 127.
    auto item = MenuItemTextBG::create("OK", {1, 0, 0, 0.5f}, {0, 0, 255}, [&](bw::Ref*) { ++fired; });
    ASSERT_TRUE(item->getLabel());
    EXPECT_EQ(item->getLabel()->getString(), "OK");
    EXPECT_EQ(item->getLabel()->getColor(), bw::Color3B(0, 0, 255));
    item->setText("Cancel");
    // Read after setText, so the button and its background are compared with the size of "Cancel",
    // not of "OK".
    const bw::Size text = item->getLabel()->getContentSize();
    EXPECT_EQ(item->getContentSize(), text);
    ASSERT_TRUE(item->getBG());
    EXPECT_EQ(item->getBG()->getOpacity(), 127);
    EXPECT_EQ(item->getBG()->getColor(), bw::Color3B(255, 0, 0));
    EXPECT_FLOAT_EQ(item->getBG()->getScaleX(), text.width) << "the one-pixel square covers the text";
    EXPECT_FLOAT_EQ(item->getBG()->getScaleY(), text.height);
    item->activate();
    EXPECT_EQ(fired, 1);
}

// --- cooldown -------------------------------------------------------------------------------

class CooldownTest : public MenuItemTest {
protected:
    // Builds the button from a description, because the duration and the fill pictures are given
    // as attributes there. registration() must come first, or the type is unknown to the factory.
    // The result is null if no cooldown button came out, so callers assert it before use.
    IntrusivePtr<MenuItemCooldown> cooldown(const std::string& duration) {
        Factory::shared().registration();
        auto node = build(R"(<c type="menuitemcooldown" imageN="images/plain.png" imageOnfill="images/plain.png"
            imageFill="images::button.png" sound="" duration=")" + duration + R"("/>)");
        // Holds a reference of its own, so the button outlives `node`, which goes away on return.
        IntrusivePtr<MenuItemCooldown> item(dynamic_cast<MenuItemCooldown*>(node.get()));
        if (item) item->setCallback([this](bw::Ref* sender) { senders.push_back(sender); });
        return item;
    }
};

TEST_F(CooldownTest, ChargesThenTogglesBetweenIdleAndSelectedFiringEachTime) {
    auto item = cooldown("1");
    ASSERT_TRUE(item) << "booked by registration()";
    auto scene = show(item.get());
    EXPECT_EQ(item->getStateId(), MenuItemCooldown::kFilling);
    // Half of the one-second duration has passed, so the bar stands at 50 percent.
    step(0.5f);
    EXPECT_NEAR(item->getFillBar()->getPercentage(), 50, 0.01);
    EXPECT_TRUE(item->getFillBar()->isVisible());
    item->activate();
    EXPECT_TRUE(senders.empty()) << "a press while filling does nothing";

    EXPECT_EQ(item->getImageNormal(), "images/plain.png");
    // 0.5 + 0.6 = 1.1 s is past the duration of 1 s, so the button is charged. The press made
    // during filling is not remembered: it must not fire or select now.
    step(0.6f);
    EXPECT_EQ(item->getStateId(), MenuItemCooldown::kIdle);
    EXPECT_FALSE(item->getFillBar()->isVisible());
    EXPECT_EQ(item->getImageNormal(), "images::button.png") << "the charged picture";
    item->activate();
    EXPECT_EQ(item->getStateId(), MenuItemCooldown::kSelected);
    item->activate();
    EXPECT_EQ(item->getStateId(), MenuItemCooldown::kIdle);
    // One call for each of the two presses after charging, on the way to selected and on the way
    // back; the early press has added none.
    EXPECT_EQ(senders.size(), 2u);

    // Starts the cycle over from idle, with the full second remaining.
    item->run();
    EXPECT_EQ(item->getStateId(), MenuItemCooldown::kFilling);
    EXPECT_FLOAT_EQ(item->getRemaining(), 1);
}

TEST_F(CooldownTest, DisablingStopsTheCycleAndEnablingRefillsFromTheFullDuration) {
    auto item = cooldown("2");
    ASSERT_TRUE(item);
    auto scene = show(item.get());
    step(2.1f);
    ASSERT_EQ(item->getStateId(), MenuItemCooldown::kIdle);
    // Goes through the loader's property path, as a description would; below it is switched on
    // again through setEnabled, and both must drive the same state.
    ASSERT_TRUE(xmlLoader::setProperty(item.get(), "enabled", "no"));
    EXPECT_EQ(item->getStateId(), MenuItemCooldown::kDisabled);
    EXPECT_FALSE(item->isEnabled());
    // Longer than the 2 s duration: a cycle that was still running would have reached idle by now.
    step(3);
    EXPECT_EQ(item->getStateId(), MenuItemCooldown::kDisabled);
    item->setEnabled(true);
    EXPECT_TRUE(item->isEnabled());
    EXPECT_EQ(item->getStateId(), MenuItemCooldown::kFilling);
    // The time before the switch-off does not count; the button starts again with all of its 2 s.
    EXPECT_FLOAT_EQ(item->getRemaining(), 2);
}

TEST_F(CooldownTest, AZeroDurationChargesOnTheFirstFrame) {
    auto item = cooldown("0");
    ASSERT_TRUE(item);
    // No frame has run yet, so even a zero duration starts out as filling; the change to idle
    // comes with the first update.
    EXPECT_EQ(item->getStateId(), MenuItemCooldown::kFilling);
    auto scene = show(item.get());  // runs one frame
    EXPECT_EQ(item->getStateId(), MenuItemCooldown::kIdle);
    // A plain ratio of elapsed time to a duration of 0 would be 0 / 0, which is not a finite
    // number. The bar must read 100 instead.
    EXPECT_TRUE(std::isfinite(item->getFillBar()->getPercentage()));
    EXPECT_FLOAT_EQ(item->getFillBar()->getPercentage(), 100);
}

}  // namespace
