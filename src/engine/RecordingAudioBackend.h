#pragma once
// The headless audio back end: plays nothing, keeps the state a real mixer would have and a
// log of every call, so tests can assert what played.
#include <cstddef>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "engine/Audio.h"

namespace bw {

struct AudioCall {
    std::string op;    // the back-end operation, e.g. "playEffect"
    std::string path;  // the file, for play, preload and unload calls
    bool loop = false;
    int id = 0;        // the effect id passed in, or returned by playEffect
    float volume = 0;  // for volume calls, after clamping
};

enum class EffectState { Unknown, Playing, Paused, Stopped };

class RecordingAudioBackend : public AudioBackend {
public:
    // Only the latest calls are kept, so a long headless run does not grow without bound.
    static constexpr size_t kMaxCalls = 4096;
    // Effects never end by themselves here; past this many, the oldest single-play one is
    // taken as finished.
    static constexpr size_t kMaxTrackedEffects = 1024;

    void playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override { return _music == MusicState::Playing; }
    void setMusicVolume(float volume) override;
    float getMusicVolume() const override { return _musicVolume; }
    void preloadMusic(const std::string& path) override;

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

    // --- inspection ---
    const std::deque<AudioCall>& calls() const { return _calls; }
    void clearCalls() { _calls.clear(); }
    // Paths of every effect started, in order (as far as the call log reaches).
    std::vector<std::string> playedEffects() const;
    // The latest track given to playMusic (kept after a stop), and how it was started.
    const std::string& getMusicPath() const { return _musicPath; }
    bool isMusicLooping() const { return _musicLoop; }
    bool isMusicPaused() const { return _music == MusicState::Paused; }
    // Unknown for ids never handed out; Stopped for ids that were stopped or finished.
    EffectState getEffectState(int id) const;
    // The file of an effect still playing or paused; empty otherwise.
    std::string getEffectPath(int id) const;
    // Effects playing (not paused) at the moment.
    std::vector<int> playingEffects() const;

private:
    enum class MusicState { Stopped, Playing, Paused };
    struct Effect {
        std::string path;
        bool loop = false;
        bool paused = false;
    };

    void record(AudioCall call);

    std::deque<AudioCall> _calls;
    std::string _musicPath;
    bool _musicLoop = false;
    MusicState _music = MusicState::Stopped;
    float _musicVolume = 1.0f;
    float _effectsVolume = 1.0f;
    std::map<int, Effect> _effects;  // started and not yet stopped, by id
    int _lastEffectId = 0;
};

}  // namespace bw
