/*
 * Links the switches to the user data both ways: getters read the stored flags at each call,
 * listeners write changes back.
 */
#include "media/AudioSwitches.h"

#include "media/AudioEngine.h"
#include "storage/UserData.h"

void wireAudioSwitchesToUserData() {
    // One getter already set is enough to leave everything as it is.
    if (AudioEngine::IsSoundEnabled || AudioEngine::IsMusicEnabled) return;
    AudioEngine::IsSoundEnabled = [] { return UserData::shared().get<bool>(kUserSoundEnabled, true); };
    AudioEngine::IsMusicEnabled = [] { return UserData::shared().get<bool>(kUserMusicEnabled, true); };
    AudioEngine::SoundEnableChanged.add(0, [](bool on) { UserData::shared().write(kUserSoundEnabled, on); });
    AudioEngine::MusicEnableChanged.add(0, [](bool on) { UserData::shared().write(kUserMusicEnabled, on); });
}
