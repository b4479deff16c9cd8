#pragma once
// The audio service: one background music track and any number of sound effects. The
// engine talks to a replaceable back end; headless runs and tests use the recording one
// (RecordingAudioBackend.h), a window build installs the SDL_mixer one.
#include <memory>
#include <string>

namespace bw {

class AudioBackend {
public:
    // Returned by playEffect when nothing was started.
    static constexpr int kNoEffect = -1;

    virtual ~AudioBackend() = default;

    // --- background music (one track at a time) ---
    // Starts `path`, replacing whatever track was playing.
    virtual void playMusic(const std::string& path, bool loop) = 0;
    // Stops the track; its data stays loaded.
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    // A track started and neither stopped nor paused (a finished single play counts as stopped).
    virtual bool isMusicPlaying() const = 0;
    // Volumes are clamped to [0, 1].
    virtual void setMusicVolume(float volume) = 0;
    virtual float getMusicVolume() const = 0;
    virtual void preloadMusic(const std::string& path) = 0;

    // --- effects ---
    // Starts an effect and returns its id (positive), or kNoEffect.
    virtual int playEffect(const std::string& path, bool loop) = 0;
    virtual void stopEffect(int id) = 0;
    virtual void pauseEffect(int id) = 0;
    virtual void resumeEffect(int id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;
    virtual float getEffectsVolume() const = 0;
    virtual void preloadEffect(const std::string& path) = 0;
    virtual void unloadEffect(const std::string& path) = 0;
};

// The installed back end; a recording back end until another one is installed.
AudioBackend& audio();
// Installs a back end and hands back the previous one; null installs a fresh recorder.
std::unique_ptr<AudioBackend> setAudioBackend(std::unique_ptr<AudioBackend> backend);

// A volume brought into [0, 1]; a value that is not a number is logged and gives `fallback`.
float clampVolume(float volume, float fallback);

}  // namespace bw
