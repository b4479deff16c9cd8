/*
 * Control runs in a circle here: pressing an item only sets the switch in AudioEngine, and the
 * engine's change event leads back to showSound or showMusic, which flips the visible item of the
 * pair. The same two functions remember the last state, so an item put in later starts with the
 * right visibility.
 */
#include "media/AudioMenu.h"

#include "media/AudioEngine.h"

namespace {
void soundToOff() { AudioEngine::shared().soundEnabled(false); }
void soundToOn() { AudioEngine::shared().soundEnabled(true); }
void musicToOff() { AudioEngine::shared().musicEnabled(false); }
void musicToOn() { AudioEngine::shared().musicEnabled(true); }
}  // namespace

IntrusivePtr<AudioMenu> AudioMenu::create() { return make_intrusive<AudioMenu>(); }

AudioMenu::AudioMenu() {
    // Pictures come later from the description; the items exist from the start.
    setSoundOn(bw::MenuItemImage::create(nullptr).get());
    setSoundOff(bw::MenuItemImage::create(nullptr).get());
    setMusicOn(bw::MenuItemImage::create(nullptr).get());
    setMusicOff(bw::MenuItemImage::create(nullptr).get());
    // Switches changed elsewhere (the pause screen) are shown here too.
    AudioEngine::SoundEnableChanged.add(id(), [this](bool on) { showSound(on); });
    AudioEngine::MusicEnableChanged.add(id(), [this](bool on) { showMusic(on); });
    // The setters above ran with both states at their default of true; this replaces them with the
    // engine's real ones.
    showState();
}

AudioMenu::~AudioMenu() {
    // The events are static and outlive the menu, while their listeners hold `this`, so they must
    // go with it.
    AudioEngine::SoundEnableChanged.remove(id());
    AudioEngine::MusicEnableChanged.remove(id());
}

// Each item carries the opposite action: "sound_on" is visible while sound is on, so pressing it
// calls soundEnabled(false).
void AudioMenu::setSoundOn(bw::MenuItemImage* item) { replace(soundOn, item, "sound_on", soundToOff); }
void AudioMenu::setSoundOff(bw::MenuItemImage* item) { replace(soundOff, item, "sound_off", soundToOn); }
void AudioMenu::setMusicOn(bw::MenuItemImage* item) { replace(musicOn, item, "music_on", musicToOff); }
void AudioMenu::setMusicOff(bw::MenuItemImage* item) { replace(musicOff, item, "music_off", musicToOn); }

void AudioMenu::replace(IntrusivePtr<bw::MenuItemImage>& slot, bw::MenuItemImage* item, const char* name,
                        void (*action)()) {
    if (slot.get() == item) return;
    // The old item leaves the menu while the slot still refers to it.
    if (slot) removeChild(slot.get());
    slot = item;
    if (!item) return;
    item->setName(name);
    item->setCallback([action](bw::Ref*) { action(); });
    addChild(item);
    // A null item has returned by now, leaving its slot empty, which the show functions tolerate.
    showSound(soundShown);
    showMusic(musicShown);
}

void AudioMenu::showState() {
    const AudioEngine& audio = AudioEngine::shared();
    showSound(audio.isSoundEnabled());
    showMusic(audio.isMusicEnabled());
}

void AudioMenu::showSound(bool on) {
    soundShown = on;
    if (soundOn) soundOn->setVisible(on);
    if (soundOff) soundOff->setVisible(!on);
}

void AudioMenu::showMusic(bool on) {
    musicShown = on;
    if (musicOn) musicOn->setVisible(on);
    if (musicOff) musicOff->setVisible(!on);
}
