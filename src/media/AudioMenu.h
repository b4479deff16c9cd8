#pragma once
// The sound and music switches as a menu: of each pair, the item for the current state is
// shown, and pressing it switches to the other state.
#include "core/IntrusivePtr.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"

class AudioMenu : public bw::Menu {
public:
    static IntrusivePtr<AudioMenu> create();
    AudioMenu();
    ~AudioMenu() override;

    bw::MenuItemImage* getSoundOn() const { return soundOn.get(); }
    bw::MenuItemImage* getSoundOff() const { return soundOff.get(); }
    bw::MenuItemImage* getMusicOn() const { return musicOn.get(); }
    bw::MenuItemImage* getMusicOff() const { return musicOff.get(); }
    // Each replaces the item of that role (its callback is wired here).
    void setSoundOn(bw::MenuItemImage* item);
    void setSoundOff(bw::MenuItemImage* item);
    void setMusicOn(bw::MenuItemImage* item);
    void setMusicOff(bw::MenuItemImage* item);

    // Shows the items that match the switches as they are now.
    void showState();

private:
    void showSound(bool on);
    void showMusic(bool on);
    void replace(IntrusivePtr<bw::MenuItemImage>& slot, bw::MenuItemImage* item, const char* name,
                 void (*action)());

    IntrusivePtr<bw::MenuItemImage> soundOn, soundOff, musicOn, musicOff;
    // The switches as last announced, for items set later.
    bool soundShown = true;
    bool musicShown = true;
};
