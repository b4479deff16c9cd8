#pragma once
// Music and sound effects named by macros (##sound_click## -> a file), the global sound
// and music switches, and shared looped effects.
#include <functional>
#include <map>
#include <set>
#include <string>

#include "core/Observer.h"
#include "core/Singlton.h"

class AudioEngine : public Singlton<AudioEngine> {
public:
    // The volume of an enabled channel; a disabled one plays at 0.
    static constexpr float kEnabledVolume = 0.8f;

    // Whether the switches are on; unset means on. Start-up wires them to the user data.
    static inline std::function<bool()> IsSoundEnabled;
    static inline std::function<bool()> IsMusicEnabled;
    // Told the new state whenever a switch is set.
    static inline Observer<AudioEngine, void(bool)> SoundEnableChanged;
    static inline Observer<AudioEngine, void(bool)> MusicEnableChanged;

    AudioEngine() = default;

    // Applies both switches to the platform's volumes.
    void onCreate();

    bool isSoundEnabled() const;
    bool isMusicEnabled() const;
    // Set the platform's volume and tell the listeners; the state itself is kept by them.
    void soundEnabled(bool on);
    void musicEnabled(bool on);

    // Plays the track of that name unless it is the one already playing.
    void playMusic(const std::string& name, bool loop);
    void stopMusic();
    const std::string& getCurrentMusic() const { return currentMusic; }

    // The platform's effect id, or -1 when nothing was started. A one-shot effect starts at
    // most once per frame; a looped one is shared by all its owners. `pan` is accepted and
    // has no effect.
    int playEffect(const std::string& name, bool loop = false, float pan = 0);
    void playEffect2(const std::string& name) { playEffect(name, false); }
    // A looped effect stops when its last owner stops it; any other id stops at once.
    void stopEffect(int id);
    void pauseEffect(int id);
    void resumeEffect(int id);
    void pauseAllEffects();
    void resumeAllEffects();

    // Forgets which effects this frame has started.
    void update(float dt);

private:
    struct LoopedSound {
        int id = -1;  // the playing instance while users > 0, -1 otherwise
        int users = 0;
    };

    // Empties playedThisFrame when a new frame has begun.
    void startFrameIfNeeded();

    std::string currentMusic;
    bool musicStopped = false;
    std::set<std::string> playedThisFrame;
    unsigned playedFrame = 0;
    std::map<std::string, LoopedSound> _loopedSounds;
    // Ids of looped instances already stopped: a late second stop from an owner must not
    // reach the platform, where the id may by then belong to a one-shot effect.
    std::set<int> retiredLoopIds;
};
