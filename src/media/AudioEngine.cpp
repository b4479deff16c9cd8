#include "media/AudioEngine.h"

#include "core/Macros.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"

void AudioEngine::onCreate() {
    // The director's frame counter replaces a per-frame clearing timer: a timer would run
    // somewhere in the middle of a frame and let an effect start twice within it.
    playedFrame = bw::Director::instance().getTotalFrames();
    soundEnabled(isSoundEnabled());
    musicEnabled(isMusicEnabled());
}

bool AudioEngine::isSoundEnabled() const { return IsSoundEnabled ? IsSoundEnabled() : true; }

bool AudioEngine::isMusicEnabled() const { return IsMusicEnabled ? IsMusicEnabled() : true; }

void AudioEngine::soundEnabled(bool on) {
    bw::audio().setEffectsVolume(on ? kEnabledVolume : 0.0f);
    SoundEnableChanged.pushevent(on);
}

void AudioEngine::musicEnabled(bool on) {
    bw::audio().setMusicVolume(on ? kEnabledVolume : 0.0f);
    MusicEnableChanged.pushevent(on);
}

void AudioEngine::playMusic(const std::string& name, bool loop) {
    // The same track keeps playing; after stopMusic() it may be started again.
    if (name == currentMusic && !musicStopped) return;
    currentMusic = name;
    const std::string full = bw::FileUtils::instance().fullPathForFilename(xmlLoader::macros::parse(name));
    if (full.empty()) return;
    bw::AudioBackend& audio = bw::audio();
    audio.stopMusic();
    audio.playMusic(full, loop);
    musicStopped = false;
}

void AudioEngine::stopMusic() {
    bw::audio().stopMusic();
    musicStopped = true;
}

void AudioEngine::startFrameIfNeeded() {
    const unsigned frame = bw::Director::instance().getTotalFrames();
    if (frame != playedFrame) {
        playedFrame = frame;
        playedThisFrame.clear();
    }
}

int AudioEngine::playEffect(const std::string& name, bool loop, float /*pan*/) {
    const std::string path = xmlLoader::macros::parse(name);
    if (!loop) {
        // Looped starts are exempt: every owner must be counted, even within one frame.
        startFrameIfNeeded();
        if (!playedThisFrame.insert(path).second) return -1;
    }
    const std::string full = bw::FileUtils::instance().fullPathForFilename(path);
    if (full.empty()) return -1;
    bw::AudioBackend& audio = bw::audio();
    if (!loop) {
        const int id = audio.playEffect(full, false);
        if (id != bw::AudioBackend::kNoEffect) retiredLoopIds.erase(id);  // the id is live again
        return id;
    }
    LoopedSound& sound = _loopedSounds[path];
    if (sound.users == 0) {
        const int id = audio.playEffect(full, true);
        if (id == bw::AudioBackend::kNoEffect) return -1;  // nothing plays, so nobody owns it
        retiredLoopIds.erase(id);
        sound.id = id;
    }
    ++sound.users;
    return sound.id;
}

void AudioEngine::stopEffect(int id) {
    if (id == bw::AudioBackend::kNoEffect) return;
    for (auto& [path, sound] : _loopedSounds) {
        if (sound.users > 0 && sound.id == id) {
            if (--sound.users == 0) {
                bw::audio().stopEffect(id);
                sound.id = -1;
                retiredLoopIds.insert(id);
            }
            return;
        }
    }
    if (retiredLoopIds.count(id)) return;  // a loop stopped once already
    bw::audio().stopEffect(id);
}

void AudioEngine::pauseEffect(int id) { bw::audio().pauseEffect(id); }

void AudioEngine::resumeEffect(int id) { bw::audio().resumeEffect(id); }

void AudioEngine::pauseAllEffects() { bw::audio().pauseAllEffects(); }

void AudioEngine::resumeAllEffects() { bw::audio().resumeAllEffects(); }

void AudioEngine::update(float) {
    playedThisFrame.clear();
    playedFrame = bw::Director::instance().getTotalFrames();
}
