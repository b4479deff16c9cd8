#pragma once
// Per-frame updates and timers keyed by target ids (never raw addresses), with a global
// time scale and a main-thread queue.
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace bw {

using SchedulerFunc = std::function<void(float)>;

// A fresh id for a non-node target (shares the space of Ref ids, so never collides).
uint32_t allocateTargetId();

class Scheduler {
public:
    static constexpr unsigned REPEAT_FOREVER = UINT_MAX - 1;
    // Priority of the engine's own per-frame work (actions), which runs before everything.
    static constexpr int PRIORITY_SYSTEM = INT_MIN;

    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // One per-frame update per target; lower priority runs first, equal priority in order
    // of scheduling. Rescheduling replaces the function and keeps the slot.
    void scheduleUpdate(uint32_t target, int priority, bool paused, SchedulerFunc fn);
    void unscheduleUpdate(uint32_t target);
    bool isUpdateScheduled(uint32_t target) const;

    // A keyed timer: fires every `interval` seconds (every frame when 0) after `delay`,
    // `repeat` + 1 times in all (REPEAT_FOREVER for ever). Scheduling an existing key of
    // the same target updates its interval and keeps its progress.
    void schedule(SchedulerFunc fn, uint32_t target, float interval, unsigned repeat, float delay, bool paused,
                  const std::string& key);
    void scheduleOnce(SchedulerFunc fn, uint32_t target, float delay, const std::string& key);
    void unschedule(const std::string& key, uint32_t target);
    void unscheduleAllForTarget(uint32_t target);
    void unscheduleAll();
    bool isScheduled(const std::string& key, uint32_t target) const;

    void pauseTarget(uint32_t target);
    void resumeTarget(uint32_t target);
    bool isTargetPaused(uint32_t target) const;

    void setTimeScale(float scale) { _timeScale = scale; }
    float getTimeScale() const { return _timeScale; }

    // Runs `fn` at the start of a later update, never inside the call that queued it.
    void performFunctionInMainThread(std::function<void()> fn);

    void update(float dt);

private:
    struct UpdateEntry {
        uint32_t target;
        int priority;
        uint64_t order;
        SchedulerFunc fn;
        bool paused;
        bool dead = false;
    };
    struct Timer {
        uint32_t target;
        std::string key;
        SchedulerFunc fn;
        float interval;
        unsigned repeat;
        float delay;
        float elapsed = 0;
        unsigned fired = 0;
        bool delayDone;
        bool paused;
        bool dead = false;
    };
    struct TargetRecord {
        std::shared_ptr<UpdateEntry> update;
        std::vector<std::shared_ptr<Timer>> timers;
    };

    void fireTimer(Timer& t, float dt);
    void insertUpdate(const std::shared_ptr<UpdateEntry>& e);
    void compact();
    TargetRecord* record(uint32_t target);
    const TargetRecord* record(uint32_t target) const;

    float _timeScale = 1.0f;
    std::vector<std::shared_ptr<UpdateEntry>> _updates;  // sorted by (priority, order)
    std::vector<std::shared_ptr<Timer>> _timers;
    std::unordered_map<uint32_t, TargetRecord> _targets;
    std::unordered_set<uint32_t> _pausedTargets;
    std::vector<std::shared_ptr<UpdateEntry>> _pendingUpdates;
    std::vector<std::shared_ptr<Timer>> _pendingTimers;
    std::vector<std::function<void()>> _mainThreadQueue;
    uint64_t _updateOrder = 0;
    int _updating = 0;
    bool _needsCompact = false;
};

}  // namespace bw
