/*
 * Carries events to the current state and switches states when that state answers with a target. A
 * pushed event enters the machine's queue; processing asks the current state for a target id, from
 * its own transitions first and then from inherited states, and a switch runs the leaving side,
 * makes the new state current and runs the entering side. Callbacks may push events, switch again
 * or destroy the machine, so code that touches the machine after one holds a guard and checks it
 * first. Events and states must exist before a transition names them.
 */
#include "fsm/FiniteState.h"

#include "engine/Log.h"

namespace FiniteState {

namespace {

// Queue buffers of machines gone, handed to new ones: a unit made and dropped every few
// frames (a projectile) then allocates none for its events.
using EventBuffer = std::vector<Event*>;
constexpr size_t kKeptBuffers = 256;

// Never destroyed: machines held by other statics may go after it at exit.
std::vector<EventBuffer>& spareBuffers() {
    static auto* buffers = new std::vector<EventBuffer>();
    return *buffers;
}

// A queue that already has storage keeps it. With no spare at hand the caller's first push_back
// allocates as usual. The pool is shared by all machines and takes no lock, so machines must stay
// on one thread.
void takeSpareBuffer(EventBuffer& into) {
    std::vector<EventBuffer>& spares = spareBuffers();
    if (into.capacity() != 0 || spares.empty()) return;
    into.swap(spares.back());
    spares.pop_back();
}

// With 256 buffers already kept, this one stays with the caller and is freed along with it.
// Clearing drops the event pointers, which may outlive their machine, but keeps the capacity that
// makes the buffer worth reusing.
void giveBackBuffer(EventBuffer& buffer) {
    std::vector<EventBuffer>& spares = spareBuffers();
    if (buffer.capacity() == 0 || spares.size() >= kKeptBuffers) return;
    buffer.clear();
    spares.push_back(std::move(buffer));
}

}  // namespace

// ---- Event ----

Event::Event(Machine& machine, int id) : _machine(&machine), _name(id) {}

Event::Event(PlaceholderTag) : _machine(nullptr), _stringName("dummy"), _name(-1) {}

void Event::set_name(int id) {
    if (!_machine) return;
    _name = id;
    // Another event may now be the first with the remembered id.
    _machine->_lastPushed = nullptr;
}

void Event::set_string_name(const std::string& name) {
    if (_machine) _stringName = name;
}

// ---- State ----

State::State(Machine& machine, Callback onActivate) : _machine(&machine) {
    append(_onActivate, std::move(onActivate));
}

State::State(PlaceholderTag) : _machine(nullptr), _stringName("dummy"), _name(-1) {}

State::~State() = default;

// The event is kept by pointer, the target by id. Renaming the event later leaves the transition
// working, while the target id is looked up again at each switch and must still belong to a state
// then.
void State::add_transition(int const& event, int const& state) {
    if (isPlaceholder()) return;
    const Event* e = _machine->event(event);
    const State* target = _machine->state(state);
    if (!e) {
        bw::logf("FiniteState: transition from state [%d] names no event [%d]", _name, event);
        return;
    }
    if (!target) {
        bw::logf("FiniteState: transition from state [%d] names no state [%d]", _name, state);
        return;
    }
    // An existing transition stays.
    if (findTransition(e)) return;
    if (_inlineTransitions < kInlineTransitions)
        _firstTransitions[_inlineTransitions++] = {e, target->get_name()};
    else
        _moreTransitions.emplace_back(e, target->get_name());
}

const State::Transition* State::findTransition(const Event* event) const {
    for (size_t i = 0; i < _inlineTransitions; ++i)
        if (_firstTransitions[i].first == event) return &_firstTransitions[i];
    for (const Transition& transition : _moreTransitions)
        if (transition.first == event) return &transition;
    return nullptr;
}

void State::inherit_transitions(int const& state) {
    if (isPlaceholder()) return;
    _inherited.push_back(state);
}

// A state's own transition wins over inherited ones, and parents are asked depth first in the
// order added. With parents 2 and 3, where 2 answers -1 and 3 answers 5, the result is 5. As -1
// means no answer, it cannot serve as a target id.
int State::process(Event const& event) const {
    if (const Transition* own = findTransition(&event)) return own->second;
    if (isPlaceholder() || _inherited.empty()) return -1;
    if (_visiting) {
        bw::logf("FiniteState: state [%d] inherits transitions from itself through a cycle", _name);
        return -1;
    }
    _visiting = true;
    int result = -1;
    for (int id : _inherited) {
        const State* parent = _machine->state(id);
        if (!parent) continue;
        result = parent->process(event);
        if (result != -1) break;
    }
    _visiting = false;
    return result;
}

bool State::ignores(Event const& event) const { return _inherited.empty() && !findTransition(&event); }

void State::update(void* arg) {
    // Held locally: the callback may replace itself or destroy the machine.
    std::shared_ptr<const UpdateCallback> keep = _update;
    if (keep) (*keep)(arg);
}

void State::onActivate() { run(_onActivate); }

void State::onDeactivate() { run(_onDeactivate); }

// After a callback has destroyed the machine, neither this state nor its list may be touched: the
// local copy keeps the running callbacks alive and the guard stops the loop.
void State::run(const SharedList& list) const {
    SharedList keep = list;
    if (!keep || !_machine) return;
    Machine::LifeGuard life(*_machine);
    for (const Callback& callback : *keep) {
        callback();
        if (life.expired()) return;  // the owner went away with this state
    }
}

// Copies the list instead of changing it, so a callback added while the list runs is first called
// on the next run.
void State::append(SharedList& list, Callback callback) {
    if (!callback) return;
    auto next = list ? std::make_shared<CallbackList>(*list) : std::make_shared<CallbackList>();
    next->push_back(std::move(callback));
    list = std::move(next);
}

void State::set_name(int id) {
    if (isPlaceholder()) return;
    _name = id;
    // The machine caches the current id, so renaming the current state has to refresh that copy.
    if (_machine->_current == this) _machine->_currentId = id;
}

void State::set_string_name(const std::string& name) {
    if (!isPlaceholder()) _stringName = name;
}

void State::add_onActivateCallBack(Callback callback) {
    if (!isPlaceholder()) append(_onActivate, std::move(callback));
}

void State::add_onDeactivateCallBack(Callback callback) {
    if (!isPlaceholder()) append(_onDeactivate, std::move(callback));
}

void State::clear_onActivateCallBack() { _onActivate.reset(); }

void State::clear_onDeactivateCallBack() { _onDeactivate.reset(); }

void State::set_updateCallback(UpdateCallback callback) {
    if (isPlaceholder()) return;
    if (callback)
        _update = std::make_shared<const UpdateCallback>(std::move(callback));
    else
        _update.reset();
}

// ---- Machine ----

Machine::Machine() = default;

Machine::~Machine() {
    // Guards still on the stack must lose their pointer here, or their destructors would write
    // into the dead machine.
    for (LifeGuard* guard = _guards; guard; guard = guard->_outer) guard->_machine = nullptr;
    giveBackBuffer(_queue);
    giveBackBuffer(_spareQueue);
}

State* Machine::add_state(int const& id, State::Callback onActivate) {
    State& created = _states.emplace_back(*this, std::move(onActivate));
    created.set_name(id);
    return &created;
}

Event* Machine::add_event(int const& id) { return &_events.emplace_back(*this, id); }

State* Machine::state(int const& id) const {
    return _states.find([&](const State& s) { return s.get_name() == id; });
}

Event* Machine::event(int const& id) const {
    return _events.find([&](const Event& e) { return e.get_name() == id; });
}

State* Machine::state(const std::string& name) const {
    if (State* found = _states.find([&](const State& s) { return s.get_string_name() == name; })) return found;
    static State placeholder{State::PlaceholderTag{}};
    return &placeholder;
}

Event* Machine::event(const std::string& name) const {
    if (Event* found = _events.find([&](const Event& e) { return e.get_string_name() == name; })) return found;
    static Event placeholder{Event::PlaceholderTag{}};
    return &placeholder;
}

bool Machine::is_exist_state(int const& id) const { return state(id) != nullptr; }

bool Machine::is_exist_state(const std::string& name) const {
    // A missing name yields the shared placeholder, whose machine is null and so never equals this
    // one.
    return state(name)->machine() == this;
}

bool Machine::is_exist_event(int const& id) const { return event(id) != nullptr; }

bool Machine::is_exist_event(const std::string& name) const {
    return event(name)->machine() == this;
}

void Machine::start(int const& id) {
    State* next = state(id);
    if (!next) {
        bw::logf("FiniteState: cannot start, no state [%d]", id);
        return;
    }
    switchTo(*next);
}

void Machine::push_event(int const& id) {
    // Owners push the same few events over and over: the last one is remembered.
    Event* e = _lastPushed && _lastPushed->get_name() == id ? _lastPushed : event(id);
    if (!e) {
        bw::logf("FiniteState: event [%d] does not exist, ignored", id);
        return;
    }
    _lastPushed = e;
    // Nothing waits and the current state does not answer the event: queueing it would
    // change nothing. Towers repeat the event of their target on every frame.
    if (_queue.empty() && _deactivating == 0 && (!_current || _current->ignores(*e))) return;
    takeSpareBuffer(_queue);
    _queue.push_back(e);
    process();
}

void Machine::processQueue() {
    // While a state is being left, its successor is not current yet: wait for it.
    if (_deactivating > 0 || _queue.empty()) return;
    std::vector<Event*> snapshot;
    // Callbacks may push while the loop runs, so it walks a private list. An event pushed from an
    // activation callback is handled at once by a nested pass, before the rest of this snapshot.
    snapshot.swap(_queue);
    _queue.swap(_spareQueue);
    LifeGuard life(*this);
    for (size_t i = 0; i < snapshot.size(); ++i) {
        if (!_current) continue;
        int target = _current->process(*snapshot[i]);
        // An event the current state does not answer is dropped, not kept for a later state.
        State* next = target == -1 ? nullptr : state(target);
        if (!next) continue;
        switchTo(*next);
        if (life.expired()) return;
    }
    snapshot.clear();
    // The larger buffers stay with the machine and the one left over goes to the pool. The queue's
    // buffer is exchanged only while empty, since waiting events would be lost with it.
    if (_queue.empty() && _queue.capacity() < snapshot.capacity()) _queue.swap(snapshot);
    if (_spareQueue.capacity() < snapshot.capacity()) _spareQueue.swap(snapshot);
    giveBackBuffer(snapshot);
}

void Machine::switchTo(State& next) {
    if (_switchDepth >= kMaxSwitchNesting) {
        bw::logf("FiniteState: state switches nested deeper than [%d], switch to state [%d] dropped",
                 kMaxSwitchNesting, next.get_name());
        return;
    }
    LifeGuard life(*this);
    ++_switchDepth;
    if (State* leaving = _current) {
        ++_deactivating;
        on_state_left(*leaving);
        // On this early exit the counters are left alone, because they died with the machine.
        if (life.expired()) return;
        leaving->onDeactivate();
        if (life.expired()) return;
        --_deactivating;
    }
    // Set before the entering side runs, so events pushed from there are answered by the new
    // state.
    _current = &next;
    _currentId = next.get_name();
    on_state_entered(next);
    if (life.expired()) return;
    next.onActivate();
    if (life.expired()) return;
    // Events raised during the deactivation run now, against the new state.
    if (_deactivating == 0) process();
    if (life.expired()) return;
    --_switchDepth;
}

}  // namespace FiniteState
