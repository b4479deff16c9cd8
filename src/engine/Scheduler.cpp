/*
 * Runs per-frame updates in priority order, then timers, from one call to update. Each entry is
 * shared between its target's record, used for lookup and cancelling, and a flat list that update
 * walks. Cancelling marks the entry dead and drops it from the record; the flat list sheds it in
 * compact, at the end of an update. Entries added while the lists are being walked wait in pending
 * lists and join afterwards, so callbacks may schedule and cancel freely without disturbing the
 * walk.
 */
#include "engine/Scheduler.h"

#include <algorithm>

#include "engine/Log.h"

namespace bw {

// Ref ids and target ids come from one counter (see Ref.cpp).
uint32_t nextObjectId();
uint32_t allocateTargetId() { return nextObjectId(); }

Scheduler::TargetRecord* Scheduler::record(uint32_t target) {
    auto it = _targets.find(target);
    return it == _targets.end() ? nullptr : &it->second;
}

const Scheduler::TargetRecord* Scheduler::record(uint32_t target) const {
    auto it = _targets.find(target);
    return it == _targets.end() ? nullptr : &it->second;
}

// Keeps the list sorted by priority, lowest first, with ties in order of scheduling. Adding
// priority 0 to a list of -1, 0, 5 puts it just before the 5.
void Scheduler::insertUpdate(const std::shared_ptr<UpdateEntry>& e) {
    auto pos = std::upper_bound(_updates.begin(), _updates.end(), e, [](const auto& a, const auto& b) {
        return a->priority != b->priority ? a->priority < b->priority : a->order < b->order;
    });
    _updates.insert(pos, e);
}

void Scheduler::scheduleUpdate(uint32_t target, int priority, bool paused, SchedulerFunc fn) {
    auto& rec = _targets[target];
    if (rec.update && !rec.update->dead) {
        rec.update->fn = std::move(fn);
        // With the same priority, only the callback changes: the entry keeps its place and its
        // paused state.
        if (rec.update->priority == priority) return;
        // A new priority needs a new slot in the ordered list.
        rec.update->dead = true;
        _needsCompact = true;
        // The callable was moved into the old entry above, so copy it back for the replacement.
        fn = rec.update->fn;
    }
    auto e = std::make_shared<UpdateEntry>(
        UpdateEntry{target, priority, _updateOrder++, std::move(fn), paused || _pausedTargets.count(target) > 0});
    rec.update = e;
    // Inserting now would shift the slots that update is stepping through by index.
    if (_updating)
        _pendingUpdates.push_back(e);
    else
        insertUpdate(e);
}

void Scheduler::unscheduleUpdate(uint32_t target) {
    auto* rec = record(target);
    if (!rec || !rec->update) return;
    rec->update->dead = true;
    rec->update->fn = nullptr;  // drop captures now; the slot goes at the next compaction
    rec->update.reset();
    _needsCompact = true;
    // A record lives only while it holds an update or a timer.
    if (rec->timers.empty()) _targets.erase(target);
}

bool Scheduler::isUpdateScheduled(uint32_t target) const {
    auto* rec = record(target);
    return rec && rec->update && !rec->update->dead;
}

void Scheduler::schedule(SchedulerFunc fn, uint32_t target, float interval, unsigned repeat, float delay,
                         bool paused, const std::string& key) {
    auto& rec = _targets[target];
    for (auto& t : rec.timers) {
        // A live timer with this key is retuned in place: its elapsed time, firing count, repeat
        // limit, delay and paused state carry on, and those arguments are ignored.
        if (!t->dead && t->key == key) {
            t->interval = interval;
            t->fn = std::move(fn);
            return;
        }
    }
    auto t = std::make_shared<Timer>();
    t->target = target;
    t->key = key;
    t->fn = std::move(fn);
    t->interval = std::max(0.0f, interval);
    t->repeat = repeat;
    t->delay = std::max(0.0f, delay);
    t->delayDone = t->delay <= 0;
    t->paused = paused || _pausedTargets.count(target) > 0;
    rec.timers.push_back(t);
    if (_updating)
        _pendingTimers.push_back(t);
    else
        _timers.push_back(t);
}

void Scheduler::scheduleOnce(SchedulerFunc fn, uint32_t target, float delay, const std::string& key) {
    // Repeat 0 means a single firing, and interval 0 leaves the delay as the only wait.
    schedule(std::move(fn), target, 0, 0, delay, false, key);
}

void Scheduler::unschedule(const std::string& key, uint32_t target) {
    auto* rec = record(target);
    if (!rec) return;
    for (auto it = rec->timers.begin(); it != rec->timers.end(); ++it) {
        if ((*it)->key == key && !(*it)->dead) {
            (*it)->dead = true;
            _needsCompact = true;
            rec->timers.erase(it);
            break;
        }
    }
    if (rec->timers.empty() && !rec->update) _targets.erase(target);
}

void Scheduler::unscheduleAllForTarget(uint32_t target) {
    auto* rec = record(target);
    if (!rec) return;
    // The flat lists still share these entries, so erasing the record alone would leave them
    // firing.
    for (auto& t : rec->timers) t->dead = true;
    if (rec->update) rec->update->dead = true;
    _targets.erase(target);
    _needsCompact = true;
}

void Scheduler::unscheduleAll() {
    for (auto& [id, rec] : _targets) {
        for (auto& t : rec.timers) t->dead = true;
        if (rec.update) rec.update->dead = true;
    }
    _targets.clear();
    _needsCompact = true;
}

bool Scheduler::isScheduled(const std::string& key, uint32_t target) const {
    auto* rec = record(target);
    if (!rec) return false;
    for (auto& t : rec->timers)
        if (!t->dead && t->key == key) return true;
    return false;
}

void Scheduler::pauseTarget(uint32_t target) {
    // Remembered even when the target has nothing scheduled, so that entries added later start
    // paused.
    _pausedTargets.insert(target);
    if (auto* rec = record(target)) {
        if (rec->update) rec->update->paused = true;
        for (auto& t : rec->timers) t->paused = true;
    }
}

void Scheduler::resumeTarget(uint32_t target) {
    _pausedTargets.erase(target);
    if (auto* rec = record(target)) {
        if (rec->update) rec->update->paused = false;
        // Also wakes entries that were scheduled with their own paused flag set.
        for (auto& t : rec->timers) t->paused = false;
    }
}

bool Scheduler::isTargetPaused(uint32_t target) const { return _pausedTargets.count(target) > 0; }

void Scheduler::performFunctionInMainThread(std::function<void()> fn) { _mainThreadQueue.push_back(std::move(fn)); }

void Scheduler::fireTimer(Timer& t, float dt) {
    // Hold the callable: the callback may unschedule (and so release) its own timer.
    SchedulerFunc fn = t.fn;
    ++t.fired;
    // The first firing is not counted as a repeat, so repeat 2 gives three firings. The timer is
    // retired before its callback runs, which lets the callback schedule a new timer under the
    // same key.
    if (t.repeat != REPEAT_FOREVER && t.fired > t.repeat) {
        t.dead = true;
        _needsCompact = true;
        if (auto* rec = record(t.target)) {
            auto& v = rec->timers;
            v.erase(std::remove_if(v.begin(), v.end(), [&](const auto& p) { return p.get() == &t; }), v.end());
            if (v.empty() && !rec->update) _targets.erase(t.target);
        }
    }
    if (fn) fn(dt);
}

void Scheduler::update(float dt) {
    if (_updating) {
        // Advancing the clock from inside one of its own callbacks would recurse without end.
        log("Scheduler: update called from inside an update; ignored");
        return;
    }
    dt *= _timeScale;

    // Functions queued during this run wait for the next update.
    if (!_mainThreadQueue.empty()) {
        std::vector<std::function<void()>> queue;
        queue.swap(_mainThreadQueue);
        // These run before _updating is raised, so whatever they schedule goes straight into the
        // live lists and can run in this same update.
        for (auto& fn : queue) fn();
    }

    ++_updating;
    for (size_t i = 0; i < _updates.size(); ++i) {
        auto e = _updates[i];  // strong reference for the duration of the call
        if (e->dead || e->paused) continue;
        // Call a copy, because unscheduleUpdate clears the stored function and the callback may
        // cancel itself.
        SchedulerFunc fn = e->fn;
        if (fn) fn(dt);
    }

    for (size_t i = 0; i < _timers.size(); ++i) {
        // Holds the timer alive through its callback, since fireTimer and unschedule drop the
        // record's reference.
        auto tp = _timers[i];
        Timer& t = *tp;
        if (t.dead || t.paused) continue;
        t.elapsed += dt;
        if (!t.delayDone) {
            if (t.elapsed < t.delay) continue;
            // Time beyond the delay counts towards the first interval. With delay 1, interval 0.5
            // and steps of 0.7, the second step reaches 1.4, fires with 1 and carries 0.4 over.
            t.elapsed -= t.delay;
            t.delayDone = true;
            fireTimer(t, t.delay > 0 ? t.delay : dt);
            if (t.interval <= 0) {
                t.elapsed = 0;
                continue;
            }
        }
        // Without an interval the timer fires once per update and is passed the time since its
        // last firing.
        if (t.interval <= 0) {
            if (!t.dead) fireTimer(t, t.elapsed);
            t.elapsed = 0;
            continue;
        }
        // Catch-up: one long frame may cover several intervals; the callback may have
        // unscheduled or paused the timer, so re-check after every firing.
        while (!t.dead && !t.paused && t.elapsed >= t.interval) {
            // With interval 0.5 and a step of 1.2 from zero, this fires twice and keeps 0.2 for
            // the next update.
            t.elapsed -= t.interval;
            fireTimer(t, t.interval);
        }
    }
    --_updating;

    if (_updating == 0) {
        // Entries scheduled and cancelled within the same run are dropped here; the others first
        // run in the next update.
        for (auto& e : _pendingUpdates)
            if (!e->dead) insertUpdate(e);
        _pendingUpdates.clear();
        for (auto& t : _pendingTimers)
            if (!t->dead) _timers.push_back(t);
        _pendingTimers.clear();
        compact();
    }
}

void Scheduler::compact() {
    // Removing slots during a walk would make the index loops skip entries.
    if (!_needsCompact || _updating) return;
    _updates.erase(std::remove_if(_updates.begin(), _updates.end(), [](const auto& e) { return e->dead; }),
                   _updates.end());
    _timers.erase(std::remove_if(_timers.begin(), _timers.end(), [](const auto& t) { return t->dead; }),
                  _timers.end());
    _needsCompact = false;
}

}  // namespace bw
