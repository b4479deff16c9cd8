/*
 * Combines actions into sequences, parallel groups and repeats. Sequence, Spawn and Repeat drive
 * timed children through update() with a progress computed here, so a child's own elapsed time and
 * isDone() play no part there; endless children and the body of RepeatForever are advanced through
 * step(). Flags and part states record which children are started but not yet stopped, and stop()
 * relies on them. When cancel() arrives from inside a child's update, the loops return with that
 * child still marked as started, so the stop() that follows reaches it.
 */
#include "engine/ActionComposite.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Log.h"

namespace bw {

namespace {
// One absurdly long frame must not spin an endless repeat of a short action for ever:
// after this many catch-up cycles in one step the remaining whole cycles are dropped.
constexpr int kMaxCatchUpCycles = 1000;

float totalDuration(const std::vector<IntrusivePtr<FiniteTimeAction>>& parts) {
    float sum = 0;
    for (const auto& p : parts) sum += p->getDuration();
    return sum;
}
}  // namespace

// --- Sequence ------------------------------------------------------------------------------

IntrusivePtr<Sequence> Sequence::create(std::vector<IntrusivePtr<Action>> parts) {
    std::vector<IntrusivePtr<FiniteTimeAction>> timed;
    IntrusivePtr<Action> tail;
    size_t dropped = 0;
    for (auto& p : parts) {
        if (!p) continue;
        // A tail is set once an endless part has been met, so everything non-null after it is only
        // counted for the log.
        if (tail) {
            ++dropped;
            continue;
        }
        if (auto t = asTimed(p)) timed.push_back(t);
        else tail = p;
    }
    if (dropped) logf("Sequence: [%zu] part(s) after an endless part can never run; dropped", dropped);
    if (timed.empty() && !tail) return nullptr;
    return make_intrusive<Sequence>(std::move(timed), std::move(tail));
}

// The base class is initialised before the members, so totalDuration() reads `timed` before _parts
// takes its contents.
Sequence::Sequence(std::vector<IntrusivePtr<FiniteTimeAction>> timed, IntrusivePtr<Action> tail)
    : ActionInterval(totalDuration(timed)), _parts(std::move(timed)), _tail(std::move(tail)) {
    float end = 0;
    _ends.reserve(_parts.size());
    for (const auto& p : _parts) {
        // Running sums: parts of 1 and 2 seconds get the ends 1 and 3. They add up in the same
        // order as totalDuration(), so the last end equals _duration.
        end += p->getDuration();
        _ends.push_back(end);
    }
}

IntrusivePtr<Action> Sequence::clone() const {
    std::vector<IntrusivePtr<FiniteTimeAction>> parts;
    parts.reserve(_parts.size());
    // Parts carry the state of their run, so the copy needs parts of its own.
    for (const auto& p : _parts) parts.push_back(cloneAs<FiniteTimeAction>(*p));
    IntrusivePtr<Action> tail = _tail ? _tail->clone() : nullptr;
    return make_intrusive<Sequence>(std::move(parts), std::move(tail));
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _index = 0;
    // The list of timed parts may be empty when there is only a tail; partEnd() then returns
    // infinity instead of reading past the end.
    _indexEnd = partEnd(0);
    _partStarted = false;
    _tailStarted = false;
}

void Sequence::stop() {
    // At most one timed part is open at a time: earlier ones were stopped when they ended, and
    // later ones have not been started.
    if (_partStarted && _index < _parts.size()) _parts[_index]->stop();
    _partStarted = false;
    if (_tailStarted) _tail->stop();
    _tailStarted = false;
    ActionInterval::stop();
}

float Sequence::partEnd(size_t index) const {
    return index < _ends.size() ? _ends[index] : std::numeric_limits<float>::infinity();
}

void Sequence::cancel() {
    Action::cancel();
    // Passed on to every part, so that a nested composite also leaves its loop early.
    for (auto& p : _parts) p->cancel();
    if (_tail) _tail->cancel();
}

// With parts of 1 and 2 seconds, time 1.5 finishes the first part, then gives the second (1.5 - 1)
// / 2 = 0.25. Time that moves backwards does not reopen a finished part, because _index only grows
// during a run.
void Sequence::advanceTo(float time, bool toEnd) {
    // Every part whose end has been reached gets its final update and stop, in order,
    // even when one frame covers several parts.
    while (_index < _parts.size()) {
        if (!toEnd && time < _indexEnd) break;
        FiniteTimeAction* part = _parts[_index].get();
        if (!_partStarted) {
            // A part is started only when its turn comes, so it picks up the node state its
            // predecessors left behind.
            part->startWithTarget(_target);
            _partStarted = true;
        }
        part->update(1);
        if (_cancelled) return;  // removed from inside the part: stop() follows
        part->stop();
        _partStarted = false;
        _indexEnd = partEnd(++_index);
    }
    if (_index == _parts.size()) return;

    FiniteTimeAction* part = _parts[_index].get();
    if (!_partStarted) {
        part->startWithTarget(_target);
        _partStarted = true;
    }
    float length = part->getDuration();
    float begin = _indexEnd - length;
    // A zero-length part only ever gets its final update; an easing that dips before
    // the part's start passes a negative local time, as it would to a lone action.
    if (length > 0) part->update((time - begin) / length);
}

// The end is decided by t and not by the product, so rounding in t * _duration cannot leave the
// last part unfinished.
void Sequence::update(float t) { advanceTo(t * _duration, t >= 1); }

void Sequence::step(float dt) {
    // Without a tail the base class does the timing and comes back through update(). With one,
    // time is kept here, because the sequence goes on after _duration.
    if (!_tail) {
        ActionInterval::step(dt);
        return;
    }
    if (_tailStarted) {
        _tail->step(dt);
        return;
    }
    _stepped = true;
    if (dt > 0) _elapsed += dt;
    if (_elapsed < _duration) {
        advanceTo(_elapsed, false);
        return;
    }
    // With 1 second of timed parts, 0.9 elapsed and a step of 0.3, the timed parts finish and the
    // tail is stepped by the remaining 0.2.
    advanceTo(_duration, true);
    if (_cancelled) return;
    _tail->startWithTarget(_target);
    // Set before the tail's first step, so that a stop() following a cancel inside that step also
    // stops the tail.
    _tailStarted = true;
    // The endless part gets the rest of this frame.
    _tail->step(_elapsed - _duration);
}

bool Sequence::isDone() const {
    if (_tail) return _tailStarted && _tail->isDone();
    return ActionInterval::isDone();
}

// --- Spawn ---------------------------------------------------------------------------------

IntrusivePtr<Spawn> Spawn::create(std::vector<IntrusivePtr<Action>> parts) {
    parts.erase(std::remove(parts.begin(), parts.end(), nullptr), parts.end());
    if (parts.empty()) return nullptr;
    return make_intrusive<Spawn>(std::move(parts));
}

namespace {
// Endless parts are left out, so a group made only of those has duration 0.
float longestTimed(const std::vector<IntrusivePtr<Action>>& parts) {
    float longest = 0;
    for (const auto& p : parts)
        if (auto t = asTimed(p)) longest = std::max(longest, t->getDuration());
    return longest;
}
}  // namespace

Spawn::Spawn(std::vector<IntrusivePtr<Action>> parts)
    : ActionInterval(longestTimed(parts)), _parts(std::move(parts)), _states(_parts.size(), PartState::Idle) {
    for (const auto& p : _parts) {
        auto t = asTimed(p);
        // The value -1 marks an endless part, and advanceTo() and step() test the sign to tell the
        // two kinds apart.
        _durations.push_back(t ? t->getDuration() : -1.0f);
        if (!t) _endless = true;
    }
}

IntrusivePtr<Action> Spawn::clone() const {
    std::vector<IntrusivePtr<Action>> parts;
    parts.reserve(_parts.size());
    for (const auto& p : _parts) parts.push_back(p->clone());
    return make_intrusive<Spawn>(std::move(parts));
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    for (size_t i = 0; i < _parts.size(); ++i) {
        // All parts start together, so each records the node's state before any of them has
        // updated it, unlike the parts of a Sequence.
        _parts[i]->startWithTarget(target);
        _states[i] = PartState::Running;
    }
}

void Spawn::stop() {
    for (size_t i = 0; i < _parts.size(); ++i) {
        // Finished parts were already stopped when they ended and must not be stopped a second
        // time.
        if (_states[i] == PartState::Running) _parts[i]->stop();
        _states[i] = PartState::Idle;
    }
    ActionInterval::stop();
}

void Spawn::cancel() {
    Action::cancel();
    for (auto& p : _parts) p->cancel();
}

// With parts of 1 and 4 seconds, time 2 finishes the first and gives the second progress 0.5.
// Endless parts are skipped here; step() advances them.
void Spawn::advanceTo(float time, bool toEnd) {
    for (size_t i = 0; i < _parts.size(); ++i) {
        float d = _durations[i];
        if (_states[i] != PartState::Running || d < 0) continue;
        Action* part = _parts[i].get();
        // Shorter parts end early and get their final update exactly once.
        if (toEnd || d <= 0 || time >= d) {
            part->update(1);
            // The part stays Running on this path, so the group's stop() still closes it.
            if (_cancelled) return;
            part->stop();
            _states[i] = PartState::Finished;
        } else {
            part->update(time / d);
            if (_cancelled) return;
        }
    }
}

void Spawn::update(float t) { advanceTo(t * _duration, t >= 1); }

void Spawn::step(float dt) {
    if (!_endless) {
        ActionInterval::step(dt);
        return;
    }
    _stepped = true;
    if (dt > 0) _elapsed += dt;
    // Timed parts are set from the total elapsed time, while the endless ones below receive only
    // this frame's dt. toEnd stays false because _duration covers just the timed parts and does
    // not end the group.
    advanceTo(_elapsed, false);
    for (size_t i = 0; i < _parts.size() && !_cancelled; ++i) {
        if (_states[i] != PartState::Running || _durations[i] >= 0) continue;
        _parts[i]->step(dt);
        if (_cancelled) return;
        if (_parts[i]->isDone()) {
            _parts[i]->stop();
            _states[i] = PartState::Finished;
        }
    }
}

bool Spawn::isDone() const {
    if (!_endless) return ActionInterval::isDone();
    // An endless group is over only when every part has finished, so one RepeatForever among them
    // keeps it running.
    return _stepped && std::all_of(_states.begin(), _states.end(), [](PartState s) { return s == PartState::Finished; });
}

// --- Repeat --------------------------------------------------------------------------------

IntrusivePtr<Repeat> Repeat::create(const IntrusivePtr<Action>& action, int times) {
    if (!action) return nullptr;
    if (times <= 0) {
        logf("Repeat: count [%d] is not positive; nothing to repeat", times);
        return nullptr;
    }
    auto timed = asTimed(action);
    if (!timed) {
        logf("Repeat: cannot repeat an endless action [%d] times", times);
        return nullptr;
    }
    return make_intrusive<Repeat>(timed, static_cast<unsigned>(times));
}

// The base initialiser reads the duration before `inner` is moved into _inner.
Repeat::Repeat(IntrusivePtr<FiniteTimeAction> inner, unsigned times)
    : ActionInterval(inner->getDuration() * static_cast<float>(times)), _inner(std::move(inner)), _times(times) {}

IntrusivePtr<Action> Repeat::clone() const {
    return make_intrusive<Repeat>(cloneAs<FiniteTimeAction>(*_inner), _times);
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _completed = 0;
    _inner->startWithTarget(target);
    _innerStarted = true;
}

void Repeat::stop() {
    if (_innerStarted) _inner->stop();
    _innerStarted = false;
    ActionInterval::stop();
}

void Repeat::cancel() {
    Action::cancel();
    _inner->cancel();
}

// With 3 repetitions, t = 0.5 gives pos 1.5: one repetition is completed and the next is set to
// 0.5. A later t = 1 completes the other two.
void Repeat::update(float t) {
    float pos = t * static_cast<float>(_times);  // progress counted in repetitions
    unsigned reached = _times;
    // Negative progress from an easing is mapped to 0, as converting it to unsigned would be
    // undefined.
    if (t < 1) reached = pos > 0 ? std::min(static_cast<unsigned>(pos), _times) : 0;
    // Every repetition a frame jumps over still runs to its end, one after another.
    while (_completed < reached) {
        if (!_innerStarted) {
            _inner->startWithTarget(_target);
            _innerStarted = true;
        }
        _inner->update(1);
        if (_cancelled) return;
        _inner->stop();
        _innerStarted = false;
        ++_completed;
    }
    // Nothing is started again after the last repetition. A zero-length inner action gets whole
    // runs only, since it has no partial progress to show.
    if (_completed >= _times || _inner->getDuration() <= 0) return;
    if (!_innerStarted) {
        // Each repetition starts afresh from the state the previous one left, so an inner action
        // with relative changes accumulates.
        _inner->startWithTarget(_target);
        _innerStarted = true;
    }
    _inner->update(pos - static_cast<float>(_completed));
}

// --- RepeatForever -------------------------------------------------------------------------

IntrusivePtr<RepeatForever> RepeatForever::create(const IntrusivePtr<Action>& action) {
    if (!action) return nullptr;
    auto timed = asTimed(action);
    if (!timed) {
        log("RepeatForever: cannot repeat an action that is itself [endless]");
        return nullptr;
    }
    return make_intrusive<RepeatForever>(timed);
}

RepeatForever::RepeatForever(IntrusivePtr<FiniteTimeAction> inner) : _inner(std::move(inner)) {}

IntrusivePtr<Action> RepeatForever::clone() const {
    return make_intrusive<RepeatForever>(cloneAs<FiniteTimeAction>(*_inner));
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _inner->startWithTarget(target);
    _innerStarted = true;
}

void RepeatForever::stop() {
    if (_innerStarted) _inner->stop();
    _innerStarted = false;
    Action::stop();
}

void RepeatForever::cancel() {
    Action::cancel();
    _inner->cancel();
}

void RepeatForever::step(float dt) {
    // After stop() a further step does nothing until the action is started again.
    if (!_innerStarted) return;
    _inner->step(dt);
    const float length = _inner->getDuration();
    auto* interval = dynamic_cast<ActionInterval*>(_inner.get());
    int cycles = 0;
    while (!_cancelled && _inner->isDone()) {
        // Read before the restart resets the elapsed time. A 1-second body at 1.25 leaves 0.25,
        // which goes to the next cycle, so the rhythm does not drift with the frame length.
        float left = interval ? interval->getElapsed() - length : 0;
        _inner->stop();
        _inner->startWithTarget(_target);
        // A zero-length body runs once per frame, not endlessly within one.
        if (length <= 0) break;
        bool lastCycle = ++cycles >= kMaxCatchUpCycles;
        // At the limit only the part-cycle remainder is kept: 2.7 seconds left of a 1-second body
        // becomes 0.7, which keeps the phase.
        if (lastCycle) left = std::fmod(left, length);
        _inner->step(left);
        if (lastCycle) break;
    }
}

}  // namespace bw
