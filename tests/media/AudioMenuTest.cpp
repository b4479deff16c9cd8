/*
 * Checks that the menu's on and off items for sound and music swap places when activated, and that
 * the visible one matches the engine's state. Results are read on two sides, as the volume at the
 * back end and as the visibility of the items, so a switch that changes one without the other
 * fails. The menu also listens to static events of AudioEngine, so a test makes sure that its
 * listeners go when it is destroyed.
 */
#include "AudioFixture.h"
#include "media/AudioMenu.h"

namespace {

using AudioMenuTest = AudioTest;

TEST_F(AudioMenuTest, ItemsSwitchToTheOtherStateAndShowIt) {
    IntrusivePtr<AudioMenu> menu = AudioMenu::create();
    ASSERT_TRUE(menu->getSoundOn() && menu->getSoundOff() && menu->getMusicOn() && menu->getMusicOff());
    EXPECT_TRUE(menu->getSoundOn()->isVisible());
    EXPECT_FALSE(menu->getSoundOff()->isVisible());

    menu->getSoundOn()->activate();
    EXPECT_EQ(bw::audio().getEffectsVolume(), 0.0f);
    EXPECT_FALSE(menu->getSoundOn()->isVisible());
    EXPECT_TRUE(menu->getSoundOff()->isVisible());

    menu->getSoundOff()->activate();
    EXPECT_FLOAT_EQ(bw::audio().getEffectsVolume(), 0.8f);
    EXPECT_TRUE(menu->getSoundOn()->isVisible());

    menu->getMusicOn()->activate();
    EXPECT_EQ(bw::audio().getMusicVolume(), 0.0f);
    EXPECT_TRUE(menu->getMusicOff()->isVisible());
    menu->getMusicOff()->activate();
    EXPECT_FLOAT_EQ(bw::audio().getMusicVolume(), 0.8f);
    EXPECT_TRUE(menu->getMusicOn()->isVisible());
}

TEST_F(AudioMenuTest, ReplacedItemIsWiredAndShownByState) {
    IntrusivePtr<AudioMenu> menu = AudioMenu::create();
    // Music goes off before the item is put in, so the new item has to take its visibility from
    // the current state, not from a later event.
    AudioEngine::shared().musicEnabled(false);
    IntrusivePtr<bw::MenuItemImage> item = bw::MenuItemImage::create(nullptr);
    menu->setMusicOff(item.get());
    EXPECT_EQ(menu->getMusicOff(), item.get());
    EXPECT_EQ(menu->getChildByName("music_off"), item.get());
    EXPECT_TRUE(item->isVisible());
    item->activate();
    EXPECT_FLOAT_EQ(bw::audio().getMusicVolume(), 0.8f);
    EXPECT_FALSE(item->isVisible());
}

TEST_F(AudioMenuTest, DestroyedMenuLeavesTheSwitchListeners) {
    uint32_t key = 0;
    {
        IntrusivePtr<AudioMenu> menu = AudioMenu::create();
        // The id is the key of the menu's listeners; it is kept outside the block because the menu
        // is gone when it is needed.
        key = menu->id();
        ASSERT_TRUE(AudioEngine::SoundEnableChanged.isExist(key));
    }
    EXPECT_FALSE(AudioEngine::SoundEnableChanged.isExist(key));
    EXPECT_FALSE(AudioEngine::MusicEnableChanged.isExist(key));
    // A listener left behind would touch the freed menu here.
    AudioEngine::shared().soundEnabled(false);
    AudioEngine::shared().soundEnabled(true);
}

}  // namespace
