#pragma once
// Audio through SDL_mixer: one music stream and effects on mixing channels.
#include <SDL_mixer.h>

#include <map>
#include <string>

#include "engine/Audio.h"

namespace bw {

class SdlAudio : public AudioBackend {
public:
    // Opens the audio device; ok() is false when there is none (the game then stays silent).
    SdlAudio();
    ~SdlAudio() override;
    bool ok() const { return _open; }

    void playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override;
    void setMusicVolume(float volume) override;
    float getMusicVolume() const override { return _musicVolume; }
    void preloadMusic(const std::string&) override {}

    int playEffect(const std::string& path, bool loop) override;
    void stopEffect(int id) override;
    void pauseEffect(int id) override;
    void resumeEffect(int id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float volume) override;
    float getEffectsVolume() const override { return _effectsVolume; }
    void preloadEffect(const std::string& path) override;
    void unloadEffect(const std::string& path) override;

private:
    Mix_Chunk* chunk(const std::string& path);
    int channelOf(int id) const;

    bool _open = false;
    Mix_Music* _music = nullptr;
    float _musicVolume = 1, _effectsVolume = 1;
    std::map<std::string, Mix_Chunk*> _chunks;
    std::map<int, int> _channelById;  // effect id -> mixer channel
    int _nextId = 1;
};

}  // namespace bw
