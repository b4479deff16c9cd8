#pragma once
// The wave schedule of the running battle: reads a level's wave list, announces each
// wave, waits for the player to start it and then emits its creeps one by one.
//
// The generator is a process-wide service while boards come and go (a restart builds a
// new board before the old one is destroyed). A board therefore owns a *session*: it
// begins one when it loads a level (which clears whatever an earlier board left) and
// ends only its own, so a late clean-up of the old board cannot wipe the new waves.
#include <deque>
#include <functional>
#include <string>

#include <pugixml.hpp>

#include "battle/WaveInfo.h"
#include "core/Observer.h"
#include "core/Singlton.h"

class WaveGenerator : public Singlton<WaveGenerator> {
public:
    // What the generator asks of the board.
    class Delegate {
    public:
        virtual ~Delegate() = default;
        // The next wave is announced (route markers, wave icon). `delay` is 0 for the first
        // wave and "defaultdelayonewave" otherwise. The handler pauses the generator; the
        // player's wave start request resumes it.
        virtual void onPredelayWave(const WaveInfo& wave, float delay) = 0;
        virtual void onStartWave(const WaveInfo& wave) = 0;
        // A wave has emitted its last creep / the last wave has.
        virtual void onFinishWave() = 0;
        virtual void onFinishWaves() = 0;
        // `rate` already includes the level's rate.
        virtual void createCreep(const std::string& name, RouteSubType lane, int routeIndex, unsigned cost,
                                 float rate) = 0;
    };

    // Told (waveIndex, wavesCount) when the game starts, a wave starts and on clear().
    using WaveListeners = Observer<WaveGenerator, void(unsigned, unsigned)>;

    virtual ~WaveGenerator() = default;

    void onCreate() {}
    virtual unsigned getWaveIndex() const { return _waveIndex; }
    virtual unsigned getWavesCount() const { return _wavesCount; }
    virtual float getRate() const { return _rate; }
    virtual void setRate(float rate) { _rate = rate; }

    // clear(), then a new session driven by `delegate`; returns its id.
    unsigned beginSession(Delegate* delegate);
    // Clears the generator only when `session` is still the current one; false otherwise.
    bool endSession(unsigned session);
    unsigned session() const { return _session; }
    Delegate* delegate() const { return _delegate; }

    // Appends the waves of a list element (does not clear earlier ones).
    void load(const pugi::xml_node& listNode);
    void start();
    void update(float dt);
    void pause() { _running = false; }
    void resume() { _running = true; }
    bool isRunning() const { return _running; }
    // Drops every wave, the delegate and the session; notifies (0, 0).
    void clear();
    // clear() plus the listeners and the running flag: the state of a new process.
    void reset();

    // Reads one wave element into `wave` (also used by node events, which may read
    // several into one wave); `wave` holds at most kMaxCreepsPerWave creeps and a
    // template is repeated at most kMaxTemplateRepeats times, the rest logged and dropped.
    void loadWave(WaveInfo& wave, const pugi::xml_node& node);
    // Advances `wave`'s timer; emits at most one creep.
    void dispatch(WaveInfo& wave, float dt);

    WaveListeners& observer() { return _listeners; }
    const std::deque<WaveInfo>& waves() const { return _waves; }
    bool hasCurrentWave() const { return _hasCurrent; }
    bool isPredelayShown() const { return _predelayShown; }
    float getDefaultDelay() const { return _defaultDelay; }

    // Gold for starting a wave `elapsed` seconds into its announced pre-delay `delay`:
    // the whole `maxScore` at once, nothing once the pre-delay is over; 0 when `delay` is
    // not above 0.001 (the first wave).
    static int earlyStartBonus(int maxScore, float elapsed, float delay);

private:
    friend class Singlton<WaveGenerator>;
    WaveGenerator() = default;

    // The same with at most `capacity` creeps more in `wave` (what the level has room for).
    void loadWave(WaveInfo& wave, const pugi::xml_node& node, size_t capacity);
    void loadWaveFromTemplate(WaveInfo& wave, const WaveOverlay& overlay, const std::string& path,
                              const std::function<bool()>& hasRoom);
    void generateCreep(WaveInfo& wave);
    void onStartWave(WaveInfo& wave);
    void onFinishWave();

    WaveListeners _listeners;
    unsigned _waveIndex = 0;
    unsigned _wavesCount = 0;
    float _rate = 1.0f;
    std::deque<WaveInfo> _waves;
    bool _hasCurrent = false;  // the current wave is always the front of _waves
    float _defaultDelay = 0;
    bool _predelayShown = false;
    bool _running = true;
    Delegate* _delegate = nullptr;
    // Bumped by every clear(): identifies the loaded content, and tells the schedule
    // that a delegate cleared it from inside a callback.
    unsigned _session = 1;
};
