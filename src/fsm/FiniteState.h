#pragma once
// Small event-driven state machine. States and events carry integer ids chosen by the
// owner (and optional string names for XML); the owner drives it with process() and the
// current state's update(). Callbacks may push events, start states or even destroy the
// machine's owner; the machine stays consistent in all three cases.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fsm/StableList.h"

namespace FiniteState {

class Machine;

class Event {
public:
    Event(Machine& machine, int id);
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void set_name(int id);
    int get_name() const { return _name; }
    void set_string_name(const std::string& name);
    const std::string& get_string_name() const { return _stringName; }
    // The owning machine; null only for the shared "dummy" placeholder.
    Machine* machine() const { return _machine; }

private:
    friend class Machine;
    struct PlaceholderTag {};
    explicit Event(PlaceholderTag);

    Machine* _machine;
    std::string _stringName;
    int _name;
};

class State {
public:
    using Callback = std::function<void()>;
    using UpdateCallback = std::function<void(void*)>;

    State(Machine& machine, Callback onActivate);
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    virtual ~State();

    // Records a transition for `event` to `state`, both resolved by id in the machine.
    // A second transition for the same event is ignored; unknown ids are ignored.
    virtual void add_transition(int const& event, int const& state);
    // Ids of states consulted in order when this state has no transition of its own.
    virtual void inherit_transitions(int const& state);
    // Target state id for `event`, or -1.
    virtual int process(Event const& event) const;
    // True when `event` surely leads nowhere from here: no transition of its own and no
    // states to inherit from (those are left to process()).
    bool ignores(Event const& event) const;
    virtual void update(void* arg);
    virtual void onActivate();
    virtual void onDeactivate();

    void set_name(int id);
    int get_name() const { return _name; }
    void set_string_name(const std::string& name);
    const std::string& get_string_name() const { return _stringName; }
    // The owning machine; null only for the shared "dummy" placeholder.
    Machine* machine() const { return _machine; }

    void add_onActivateCallBack(Callback callback);
    void add_onDeactivateCallBack(Callback callback);
    void clear_onActivateCallBack();
    void clear_onDeactivateCallBack();
    void set_updateCallback(UpdateCallback callback);

private:
    friend class Machine;
    struct PlaceholderTag {};
    explicit State(PlaceholderTag);

    using CallbackList = std::vector<Callback>;
    // Lists are shared immutable snapshots: a running callback list keeps its own
    // reference, so callbacks that edit the list or destroy the state stay safe.
    using SharedList = std::shared_ptr<const CallbackList>;
    static void append(SharedList& list, Callback callback);
    void run(const SharedList& list) const;
    bool isPlaceholder() const { return _machine == nullptr; }

    Machine* _machine;
    std::string _stringName;
    int _name = -1;
    // Few per state and read only on events: the first few are kept in the state itself,
    // so a unit's machine costs no allocation for them; any further ones go to a vector.
    using Transition = std::pair<const Event*, int>;
    static constexpr size_t kInlineTransitions = 3;
    const Transition* findTransition(const Event* event) const;
    Transition _firstTransitions[kInlineTransitions] = {};
    size_t _inlineTransitions = 0;
    std::vector<Transition> _moreTransitions;
    std::vector<int> _inherited;
    SharedList _onActivate;
    SharedList _onDeactivate;
    std::shared_ptr<const UpdateCallback> _update;
    // Set while this state answers process(); meeting it again means a cycle.
    mutable bool _visiting = false;
};

class Machine {
public:
    Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;
    virtual ~Machine();

    State* add_state(int const& id, State::Callback onActivate = {});
    Event* add_event(int const& id);

    // First state / event with that id, or null.
    State* state(int const& id) const;
    Event* event(int const& id) const;
    // First state / event with that string name, or the shared "dummy" placeholder
    // (id -1, belongs to no machine, ignores every change).
    State* state(const std::string& name) const;
    Event* event(const std::string& name) const;

    bool is_exist_state(int const& id) const;
    bool is_exist_state(const std::string& name) const;
    bool is_exist_event(int const& id) const;
    bool is_exist_event(const std::string& name) const;

    // Makes the state current at once; an unknown id leaves the machine unchanged.
    void start(int const& id);
    State* current_state() const { return _current; }
    // The current state's id, 0 when there is none; read without reaching the state.
    int current_state_id() const { return _currentId; }

    // Queues the event and processes the queue. An unknown id changes nothing.
    void push_event(int const& id);
    // Works through the queued events; most frames have none, and cost only this test.
    void process() {
        if (!_queue.empty()) processQueue();
    }

    // A cache hint for a frame over many machines: the fields every frame reads (the
    // current state and the queue) and the owner's virtual table pointer at the start,
    // which the states kept inside push far from them. Changes nothing.
    void prefetch_running_fields() const {
        __builtin_prefetch(this);
        __builtin_prefetch(&_current);
        __builtin_prefetch(&_queue);
    }

    // Deepest allowed nesting of state switches raised from callbacks; beyond it the
    // switch is dropped with a log line instead of exhausting the stack.
    static constexpr int kMaxSwitchNesting = 64;

protected:
    // An owner whose reaction to a state is the same for every machine of its kind
    // answers here instead of booking callbacks in each machine: it runs before the
    // state's own callbacks, and may destroy the owner as they may.
    virtual void on_state_entered(const State&) {}
    virtual void on_state_left(const State&) {}

private:
    friend class State;
    friend class Event;
    // Tells code running on a callback's return whether the machine was destroyed meanwhile:
    // each guard on the stack is marked by the machine's destructor. Guards nest like the
    // calls that make them, so they form a stack through `outer`.
    class LifeGuard {
    public:
        explicit LifeGuard(Machine& machine) : _machine(&machine), _outer(machine._guards) { machine._guards = this; }
        ~LifeGuard() {
            if (_machine) _machine->_guards = _outer;
        }
        LifeGuard(const LifeGuard&) = delete;
        LifeGuard& operator=(const LifeGuard&) = delete;
        bool expired() const { return _machine == nullptr; }

    private:
        friend class Machine;
        Machine* _machine;
        LifeGuard* _outer;
    };
    void switchTo(State& next);
    void processQueue();

    // In blocks, so that states and events keep their addresses as more are added; the
    // first block, inside the machine, holds a unit's nine states and nine events.
    static constexpr size_t kStatesInside = 9;
    StableList<State, kStatesInside> _states;
    StableList<Event, kStatesInside> _events;
    // The buffer events raised while the queue is being worked through go to, kept so that
    // a steady frame does not allocate one.
    std::vector<Event*> _spareQueue;
    int _switchDepth = 0;
    // The innermost guard of the calls under way (see LifeGuard).
    LifeGuard* _guards = nullptr;
    // The event pushed last, the first with its id; forgotten when any event changes its id.
    Event* _lastPushed = nullptr;
    // Last, what every frame reads: next to the fields of the class built on the machine.
    State* _current = nullptr;
    int _currentId = 0;
    // Non-zero while the old state's deactivation callbacks run: events pushed then wait
    // until the new state is current.
    int _deactivating = 0;
    // A vector whose buffer is handed back after each pass, so a steady frame allocates nothing.
    std::vector<Event*> _queue;
};

}  // namespace FiniteState
