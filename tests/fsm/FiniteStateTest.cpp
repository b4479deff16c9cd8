/*
 * Checks the event-driven state machine through the order in which callbacks run. An event pushed
 * by id is matched against the current state's own transitions and then the inherited ones; a
 * match runs the leaving callbacks, changes the state and runs the entering ones. Callbacks may
 * push events, restart the machine, add callbacks or destroy the machine's owner, so much of the
 * file is about calls nested inside a switch. The fixture writes each step to a trace and captures
 * the log, so a test can also show that nothing happened.
 */
#include "fsm/FiniteState.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Log.h"

using FiniteState::Machine;
using FiniteState::State;

namespace {

// A machine whose states record "+id" on activation and "-id" on deactivation.
class FsmTest : public ::testing::Test {
protected:
    static std::string traced(char sign, int id) {
        std::string entry(1, sign);
        entry += std::to_string(id);
        return entry;
    }
    // The tracing callbacks are added first, so they stand at the head of their lists. A callback
    // added later by a test, such as one that pushes an event, runs after the entry for its state
    // is written.
    State* addTracedState(int id) {
        State* s = machine.add_state(id, [this, id] { trace.push_back(traced('+', id)); });
        s->add_onDeactivateCallBack([this, id] { trace.push_back(traced('-', id)); });
        return s;
    }
    void addStates(std::initializer_list<int> ids) {
        for (int id : ids) addTracedState(id);
    }
    void addEvents(std::initializer_list<int> ids) {
        for (int id : ids) machine.add_event(id);
    }
    // Gives 0 while the machine has no current state, so the tests number their states from 1.
    int current() const { return machine.current_state() ? machine.current_state()->get_name() : 0; }

    // Declared before the machine, so it captures the log from before the machine is built until
    // after it is destroyed.
    bw::LogCapture logs;
    Machine machine;
    std::vector<std::string> trace;
};

using Trace = std::vector<std::string>;

TEST_F(FsmTest, TransitionRunsDeactivationThenActivationAndThenNothingMore) {
    addStates({1, 2});
    addEvents({5});
    machine.state(1)->add_transition(5, 2);
    machine.start(1);
    trace.clear();

    machine.push_event(5);
    EXPECT_EQ(trace, (Trace{"-1", "+2"}));
    EXPECT_EQ(current(), 2);

    // State 2 has no transition for event 5, so the second push is ignored, and without a log
    // line: an event that does not apply is no fault.
    machine.push_event(5);
    EXPECT_EQ(trace, (Trace{"-1", "+2"}));
    EXPECT_EQ(current(), 2);
    EXPECT_TRUE(logs.lines().empty());
}

// A transition back to the same state is a full switch: the state is left and entered again, and
// not skipped because the id stays the same.
TEST_F(FsmTest, SelfTransitionRunsBothCallbackListsOnce) {
    addStates({1});
    addEvents({3});
    machine.state(1)->add_transition(3, 1);
    machine.start(1);
    trace.clear();
    machine.push_event(3);
    EXPECT_EQ(trace, (Trace{"-1", "+1"}));
}

// Event 5 enters state 2, whose second activation callback pushes 6. That event is handled at
// once, inside the callback, so the machine is already in state 3 when the first push_event
// returns.
TEST_F(FsmTest, EventPushedOnActivationIsProcessedDepthFirst) {
    addStates({1, 2, 3});
    addEvents({5, 6});
    machine.state(1)->add_transition(5, 2);
    machine.state(2)->add_transition(6, 3);
    machine.state(2)->add_onActivateCallBack([this] { machine.push_event(6); });
    machine.start(1);
    trace.clear();

    machine.push_event(5);
    EXPECT_EQ(trace, (Trace{"-1", "+2", "-2", "+3"}));
    EXPECT_EQ(current(), 3);
}

TEST_F(FsmTest, EventPushedOnDeactivationWaitsForTheNewState) {
    addStates({1, 2, 3, 4});
    addEvents({5, 7});
    machine.state(1)->add_transition(5, 2);
    machine.state(1)->add_transition(7, 4);  // must not be taken: 1 is being left
    machine.state(2)->add_transition(7, 3);
    // Event 7 is raised while state 1 is being left. It is held until state 2 has been entered and
    // is then matched there, which leads to 3; matched against state 1 it would have led to 4.
    machine.state(1)->add_onDeactivateCallBack([this] { machine.push_event(7); });
    machine.start(1);
    trace.clear();

    machine.push_event(5);
    EXPECT_EQ(trace, (Trace{"-1", "+2", "-2", "+3"}));
    EXPECT_EQ(current(), 3);
}

// An event the current state has no transition for changes nothing; one raised while a
// state is being left still waits for its successor, even though the leaving state would
// ignore it.
TEST_F(FsmTest, IgnoredEventsChangeNothingButStillWaitDuringALeave) {
    addStates({1, 2, 3});
    addEvents({5, 7});
    machine.state(1)->add_transition(5, 2);
    machine.state(2)->add_transition(7, 3);
    machine.start(1);
    trace.clear();
    machine.push_event(7);
    EXPECT_EQ(trace, Trace{});
    EXPECT_EQ(machine.current_state_id(), 1);

    // Added just now so that the push of 7 above met a machine at rest. From here on, leaving
    // state 1 raises 7, which state 1 ignores but state 2 takes to 3.
    machine.state(1)->add_onDeactivateCallBack([this] { machine.push_event(7); });
    machine.push_event(5);
    EXPECT_EQ(trace, (Trace{"-1", "+2", "-2", "+3"}));
    EXPECT_EQ(machine.current_state_id(), 3);
    EXPECT_TRUE(logs.lines().empty());
}

// The id of the current state is kept beside it, and follows a renaming; an event is
// found by id afresh once any event changes its id (here an earlier one takes the id of
// the one pushed last, and as the first with that id it is the one meant).
TEST_F(FsmTest, RenamedStatesAndEventsAreFollowed) {
    EXPECT_EQ(machine.current_state_id(), 0);
    addStates({1, 2, 3});
    FiniteState::Event* earlier = machine.add_event(4);
    machine.add_event(5);
    machine.state(1)->add_transition(4, 2);
    machine.state(1)->add_transition(5, 3);
    machine.start(1);
    // Renaming the current state must change the id the machine reports at once, and start() must
    // find the state under its new id.
    machine.state(1)->set_name(9);
    EXPECT_EQ(machine.current_state_id(), 9);
    machine.start(9);
    machine.push_event(5);
    EXPECT_EQ(machine.current_state_id(), 3);

    machine.start(9);
    // Transitions hold the event itself, not its id, so the one added for event 4 still leads to
    // state 2. Two events now have the id 5; the push finds this one first and goes to 2, where
    // the same push went to 3 before.
    earlier->set_name(5);
    machine.push_event(5);
    EXPECT_EQ(machine.current_state_id(), 2);
}

// A machine kept by an owner that answers states through its overrides: they run before
// the states' own callbacks, on leaving as on entering.
class HookedMachine : public Machine {
public:
    std::vector<std::string> trace;

protected:
    void on_state_entered(const State& s) override { trace.push_back("enter " + std::to_string(s.get_name())); }
    void on_state_left(const State& s) override { trace.push_back("leave " + std::to_string(s.get_name())); }
};

TEST(FsmHooks, OverridesRunBeforeTheStatesOwnCallbacks) {
    HookedMachine m;
    for (int id : {1, 2}) {
        State* s = m.add_state(id, [&m, id] { m.trace.push_back("+" + std::to_string(id)); });
        s->add_onDeactivateCallBack([&m, id] { m.trace.push_back("-" + std::to_string(id)); });
    }
    m.add_event(5);
    m.state(1)->add_transition(5, 2);
    m.start(1);
    m.push_event(5);
    // The first two entries come from start(): there was no state to leave, so no "leave" stands
    // before them.
    EXPECT_EQ(m.trace, (Trace{"enter 1", "+1", "leave 1", "-1", "enter 2", "+2"}));
}

// States and events keep their places while more are added: transitions hold events by
// address and callers hold the current state.
TEST_F(FsmTest, StatesAndEventsKeepTheirAddressesAsMoreAreAdded) {
    addStates({1, 2});
    addEvents({5});
    State* first = machine.state(1);
    FiniteState::Event* event = machine.event(5);
    first->add_transition(5, 2);
    machine.start(1);
    // Adds 190 states and 190 events, enough to make growing storage move its elements if it kept
    // them in one block. The pointers taken above must still be the ones found, and the transition
    // must still fire.
    for (int id = 10; id < 200; ++id) {
        machine.add_state(id);
        machine.add_event(id);
    }
    EXPECT_EQ(machine.state(1), first);
    EXPECT_EQ(machine.event(5), event);
    EXPECT_EQ(machine.current_state(), first);
    machine.push_event(5);
    EXPECT_EQ(current(), 2);
}

// States 2 and 3 both answer event 9. State 1 inherits from 2 first, so 2 decides and the machine
// goes to 4, not 5.
TEST_F(FsmTest, InheritedTransitionsAreConsultedInOrder) {
    addStates({1, 2, 3, 4, 5});
    addEvents({9});
    machine.state(2)->add_transition(9, 4);
    machine.state(3)->add_transition(9, 5);
    machine.state(1)->inherit_transitions(2);
    machine.state(1)->inherit_transitions(3);
    machine.start(1);
    machine.push_event(9);
    EXPECT_EQ(current(), 4);
}

// Neither state 1 nor state 2 has a transition for event 9, so the search goes on from 1 over 2 to
// 3. The target belongs to the transition: the machine goes straight to 4 without entering 2 or 3.
TEST_F(FsmTest, InheritanceReachesThroughSeveralLevels) {
    addStates({1, 2, 3, 4});
    addEvents({9});
    machine.state(3)->add_transition(9, 4);
    machine.state(1)->inherit_transitions(2);
    machine.state(2)->inherit_transitions(3);
    machine.start(1);
    machine.push_event(9);
    EXPECT_EQ(current(), 4);
}

TEST_F(FsmTest, SecondTransitionForTheSameEventIsIgnored) {
    addStates({1, 2, 3});
    addEvents({5});
    machine.state(1)->add_transition(5, 2);
    // The first transition for an event stands. To change a target, adding another transition is
    // not enough.
    machine.state(1)->add_transition(5, 3);
    machine.start(1);
    machine.push_event(5);
    EXPECT_EQ(current(), 2);
}

// More transitions than a state keeps in itself: the further ones count just the same.
TEST_F(FsmTest, EveryTransitionOfAStateWithManyIsTaken) {
    addStates({1, 10, 11, 12, 13, 14, 15});
    addEvents({20, 21, 22, 23, 24, 25});
    // Pairs event 20 with state 10, 21 with 11 and so on up to 25 with 15, so a mixed-up entry
    // shows as the wrong state.
    for (int i = 0; i < 6; ++i) machine.state(1)->add_transition(20 + i, 10 + i);
    machine.state(1)->add_transition(25, 1);  // a second one for the last event: ignored
    for (int i = 0; i < 6; ++i) {
        // Each round goes back to state 1, the one state that has these transitions.
        machine.start(1);
        machine.push_event(20 + i);
        EXPECT_EQ(current(), 10 + i) << "event " << 20 + i;
    }
}

// Adding an id twice is not refused, and the lookup goes by the order of adding, so the later
// object cannot be reached by its id.
TEST_F(FsmTest, LookupsByDuplicateIdFindTheFirst) {
    State* first = machine.add_state(1);
    machine.add_state(1);
    FiniteState::Event* firstEvent = machine.add_event(4);
    machine.add_event(4);
    EXPECT_EQ(machine.state(1), first);
    EXPECT_EQ(machine.event(4), firstEvent);
}

TEST_F(FsmTest, StringLookupsFindNamedObjectsOrThePlaceholder) {
    machine.add_state(1)->set_string_name("sleep");
    machine.add_event(2)->set_string_name("ready");
    EXPECT_EQ(machine.state("sleep"), machine.state(1));
    EXPECT_EQ(machine.event("ready"), machine.event(2));
    EXPECT_TRUE(machine.is_exist_state("sleep"));
    EXPECT_TRUE(machine.is_exist_event("ready"));

    // An unknown string gives a placeholder and not null, so the result can be used without a
    // check. It is known by the id -1, the name "dummy" and the missing machine; is_exist_state
    // and is_exist_event answer the question directly.
    State* missing = machine.state("nosuch");
    EXPECT_EQ(missing->get_name(), -1);
    EXPECT_EQ(missing->get_string_name(), "dummy");
    EXPECT_EQ(missing->machine(), nullptr);
    EXPECT_EQ(machine.event("nosuch")->get_name(), -1);
    EXPECT_EQ(machine.event("nosuch")->get_string_name(), "dummy");
    EXPECT_FALSE(machine.is_exist_state("nosuch"));
    EXPECT_FALSE(machine.is_exist_event("nosuch"));
    EXPECT_FALSE(machine.is_exist_state(7));
}

// One placeholder serves all lookups that fail, in different machines too. If it kept anything
// written to it, a mistake in one machine would show up in another.
TEST_F(FsmTest, PlaceholderStaysUnchangedWhateverIsAddedToIt) {
    addStates({1, 2});
    addEvents({5});
    State* dummy = machine.state("nosuch");
    // These are ids and names a real lookup might use. Had they been kept, the placeholder could
    // pass for state 1 or for a state called "sleep".
    dummy->set_name(1);
    dummy->set_string_name("sleep");
    dummy->add_transition(5, 2);
    dummy->inherit_transitions(1);
    bool ran = false;
    dummy->add_onActivateCallBack([&] { ran = true; });
    dummy->set_updateCallback([&](void*) { ran = true; });
    FiniteState::Event* dummyEvent = machine.event("nosuch");
    dummyEvent->set_name(5);
    dummyEvent->set_string_name("go");

    Machine other;
    State* seenElsewhere = other.state("whatever");
    EXPECT_EQ(seenElsewhere, dummy);
    EXPECT_EQ(seenElsewhere->get_name(), -1);
    EXPECT_EQ(seenElsewhere->get_string_name(), "dummy");
    // The result -1 means that no transition was found: the one added to the placeholder above has
    // left no trace.
    EXPECT_EQ(seenElsewhere->process(*machine.event(5)), -1);
    EXPECT_EQ(other.event("whatever")->get_name(), -1);
    EXPECT_EQ(other.event("whatever")->get_string_name(), "dummy");
    dummy->onActivate();
    dummy->update(nullptr);
    EXPECT_FALSE(ran);
}

// Faults and misuse that must leave the machine as it was.
struct NoEffectCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table capture nothing and work on the
    // machine they are given.
    void (*act)(Machine&);
    const char* logFragment;  // "" when no log line is expected
};

class FsmNoEffectTest : public FsmTest, public ::testing::WithParamInterface<NoEffectCase> {};

TEST_P(FsmNoEffectTest, LeavesStateAndCallbacksAlone) {
    addStates({1, 2});
    addEvents({5});
    machine.start(1);
    trace.clear();
    // Starting the machine has already written to the trace. Clearing both records here leaves
    // just what the case itself causes.
    logs.clear();

    GetParam().act(machine);

    EXPECT_EQ(current(), 1);
    EXPECT_TRUE(trace.empty());
    std::string fragment = GetParam().logFragment;
    // An expected fault must be logged exactly once, however many steps of the case touch it; a
    // case without a fragment must leave the log empty.
    if (fragment.empty())
        EXPECT_TRUE(logs.lines().empty());
    else
        EXPECT_EQ(logs.count(fragment), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FsmNoEffectTest,
    ::testing::Values(
        NoEffectCase{"EventWithoutTransition", [](Machine& m) { m.push_event(5); }, ""},
        NoEffectCase{"UnknownEventId", [](Machine& m) { m.push_event(42); }, "[42]"},
        NoEffectCase{"StartUnknownState", [](Machine& m) { m.start(42); }, "[42]"},
        NoEffectCase{"TransitionToMissingState",
                     [](Machine& m) {
                         // The missing target may not make the machine leave state 1: state and
                         // trace stay as they were, and one line names 42.
                         m.state(1)->add_transition(5, 42);
                         m.push_event(5);
                     },
                     "[42]"},
        NoEffectCase{"TransitionOnPlaceholderEvent",
                     [](Machine& m) {
                         // The placeholder's id is -1, which belongs to no event of the machine,
                         // so no transition comes of it and the push of 5 finds nothing to take.
                         m.state(1)->add_transition(m.event("nosuch")->get_name(), 2);
                         m.push_event(5);
                     },
                     "[-1]"},
        NoEffectCase{"TransitionToPlaceholderState",
                     [](Machine& m) {
                         m.state(1)->add_transition(5, m.state("nosuch")->get_name());
                         m.push_event(5);
                     },
                     "[-1]"},
        NoEffectCase{"CyclicInheritance",
                     [](Machine& m) {
                         // The two states inherit from each other and neither answers event 5. A
                         // search that followed the ring would go from 1 to 2 and back without
                         // end.
                         m.state(1)->inherit_transitions(2);
                         m.state(2)->inherit_transitions(1);
                         m.push_event(5);
                     },
                     "cycle"},
        NoEffectCase{"InheritsItself",
                     [](Machine& m) {
                         m.state(1)->inherit_transitions(1);
                         m.push_event(5);
                     },
                     "cycle"},
        NoEffectCase{"ProcessWithEmptyQueue", [](Machine& m) { m.process(); }, ""}),
    [](const ::testing::TestParamInfo<NoEffectCase>& info) { return info.param.name; });

// An event pushed before start() is dropped, not queued: although state 1 has a transition for it,
// starting enters state 1 and stays there.
TEST_F(FsmTest, EventBeforeStartDoesNothing) {
    addStates({1, 2});
    addEvents({5});
    machine.state(1)->add_transition(5, 2);
    machine.push_event(5);
    EXPECT_EQ(machine.current_state(), nullptr);
    EXPECT_TRUE(trace.empty());
    EXPECT_TRUE(logs.lines().empty());
    machine.start(1);
    EXPECT_EQ(trace, (Trace{"+1"}));  // the early event was not kept for later
}

TEST_F(FsmTest, CallbacksThatPushEventsInALoopStopAtTheNestingLimit) {
    addStates({1, 2});
    addEvents({5});
    machine.state(1)->add_transition(5, 2);
    machine.state(2)->add_transition(5, 1);
    // Each activation pushes the event that leads to the other state, so the switches nest inside
    // one another until the machine's limit ends the chain.
    machine.state(1)->add_onActivateCallBack([this] { machine.push_event(5); });
    machine.state(2)->add_onActivateCallBack([this] { machine.push_event(5); });
    machine.start(1);

    EXPECT_EQ(logs.count("nested deeper than [64]"), 1u);
    // With the limit of 64, start() writes one entry and each of the 63 switches nested in it
    // writes two, one for leaving and one for entering: 1 + 63 × 2 = 127 = 2 × 64 - 1.
    EXPECT_EQ(trace.size(), 2u * Machine::kMaxSwitchNesting - 1);
    // The machine still works afterwards.
    trace.clear();
    // Clearing removes the tracing callbacks together with the pushing ones, so the last check
    // looks at the current state and not at the trace.
    machine.state(1)->clear_onActivateCallBack();
    machine.state(2)->clear_onActivateCallBack();
    int before = current();
    machine.push_event(5);
    EXPECT_EQ(current(), before == 1 ? 2 : 1);
}

TEST_F(FsmTest, StartFromOwnDeactivationDoesNotRecurseForever) {
    addStates({1, 2});
    // Leaving state 1 asks to start 2, which leaves state 1 again, and so on. The nesting limit
    // breaks the chain with one log line, and the machine still ends in state 2.
    machine.state(1)->add_onDeactivateCallBack([this] { machine.start(2); });
    machine.start(1);
    machine.start(2);
    EXPECT_EQ(logs.count("nested deeper than"), 1u);
    EXPECT_EQ(current(), 2);
}

TEST_F(FsmTest, CallbackAddedDuringActivationRunsFromTheNextActivation) {
    addStates({1});
    addEvents({3});
    machine.state(1)->add_transition(3, 1);
    int added = 0;
    machine.state(1)->add_onActivateCallBack([&] {
        // Adds to the list that is being run at that moment. The new callback must wait for the
        // next activation, or the list would grow while it is walked.
        machine.state(1)->add_onActivateCallBack([&] { ++added; });
    });
    machine.start(1);
    EXPECT_EQ(added, 0);
    // State 1 is entered again: the outer callback adds a second inner one, but just the one from
    // the first activation runs, so added is 1 and not 2.
    machine.push_event(3);
    EXPECT_EQ(added, 1);
}

TEST_F(FsmTest, UpdateCallsTheCallbackWithItsArgument) {
    addStates({1});
    float seen = 0;
    // The argument is an untyped pointer passed through as it is, so the caller of update() and
    // the callback must agree on what it points to.
    machine.state(1)->set_updateCallback([&](void* arg) { seen = *static_cast<float*>(arg); });
    float dt = 0.25f;
    machine.state(1)->update(&dt);
    EXPECT_EQ(seen, 0.25f);
    // An empty function takes the callback away, and update() then has to do nothing instead of
    // calling it.
    machine.state(1)->set_updateCallback({});
    machine.state(1)->update(&dt);  // no callback: nothing to call
}

TEST_F(FsmTest, EmptyCallbacksAreNotStored) {
    State* s = machine.add_state(1, {});
    s->add_onActivateCallBack({});
    s->add_onDeactivateCallBack({});
    s->onActivate();
    s->onDeactivate();
    SUCCEED();  // calling an empty std::function would have thrown
}

// The owner of a machine (for example a unit) may be destroyed by one of its callbacks.
struct Owner {
    Machine machine;
};

enum class DestroyIn { Activation, Deactivation, Update };

class FsmOwnerDestroyedTest : public ::testing::TestWithParam<DestroyIn> {};

TEST_P(FsmOwnerDestroyedTest, CallbackDestroyingTheOwnerDoesNotCrash) {
    std::vector<std::string> trace;
    auto owner = std::make_unique<Owner>();
    Owner* raw = owner.get();
    // The reference is dead once a callback has destroyed the owner. After the call that triggers
    // it, the test may look at owner and trace but not at the machine or its states.
    Machine& m = raw->machine;
    m.add_event(5);
    State* one = m.add_state(1);
    State* two = m.add_state(2);
    one->add_transition(5, 2);
    auto destroy = [&] { owner.reset(); };
    // The destroying callback is added ahead of the tracing ones, so in its list it runs first and
    // the "late" entry after it must not appear.
    switch (GetParam()) {
        case DestroyIn::Activation: two->add_onActivateCallBack(destroy); break;
        case DestroyIn::Deactivation: one->add_onDeactivateCallBack(destroy); break;
        case DestroyIn::Update: one->set_updateCallback([&](void*) { owner.reset(); }); break;
    }
    // Later callbacks of the same list must not run once the owner is gone.
    one->add_onDeactivateCallBack([&] { trace.push_back("late -1"); });
    two->add_onActivateCallBack([&] { trace.push_back("late +2"); });
    m.start(1);

    if (GetParam() == DestroyIn::Update)
        m.current_state()->update(nullptr);
    else
        m.push_event(5);

    EXPECT_EQ(owner, nullptr);
    // The owner goes while state 2 is entered. State 1 was left before that in the normal way, so
    // its entry is there, but the rest of state 2's list is not run.
    if (GetParam() == DestroyIn::Activation) {
        EXPECT_EQ(trace, (Trace{"late -1"}));
    }
    // The owner goes at the first callback of leaving state 1, so neither the rest of that list
    // nor the activation of state 2 may run.
    if (GetParam() == DestroyIn::Deactivation) {
        EXPECT_TRUE(trace.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FsmOwnerDestroyedTest,
                         ::testing::Values(DestroyIn::Activation, DestroyIn::Deactivation,
                                           DestroyIn::Update));

TEST(FsmOwnerDestroyed, PendingEventsAfterDestructionAreDropped) {
    // Deactivation queues an event, activation then destroys the owner: the queued event
    // must not be looked at.
    auto owner = std::make_unique<Owner>();
    Machine& m = owner->machine;
    m.add_event(5);
    m.add_event(6);
    State* one = m.add_state(1);
    State* two = m.add_state(2);
    m.add_state(3);
    one->add_transition(5, 2);
    two->add_transition(6, 3);
    // Pushed during the leave, event 6 waits in the queue while state 2 is entered. The activation
    // then destroys the machine with the event still pending; had it been handled, it would have
    // led to state 3.
    one->add_onDeactivateCallBack([&m] { m.push_event(6); });
    two->add_onActivateCallBack([&] { owner.reset(); });
    m.start(1);
    m.push_event(5);
    EXPECT_EQ(owner, nullptr);

    // The next machine may get the gone one's queue buffers: nothing of its events is left.
    Machine next;
    next.add_event(5);
    State* first = next.add_state(1);
    next.add_state(2);
    first->add_transition(5, 2);
    std::vector<int> entered;
    next.state(2)->add_onActivateCallBack([&] { entered.push_back(2); });
    next.start(1);
    next.push_event(5);
    // One entry shows that the new machine handled its own event once, with nothing added by what
    // the old one left pending.
    EXPECT_EQ(entered, (std::vector<int>{2}));
}

// Destroyed three switches deep (an activation pushes an event whose target's activation
// destroys the owner): every switch under way stops, the outer ones too.
TEST(FsmOwnerDestroyed, EverySwitchUnderWayStops) {
    std::vector<std::string> trace;
    auto owner = std::make_unique<Owner>();
    Machine& m = owner->machine;
    m.add_event(5);
    m.add_event(6);
    State* one = m.add_state(1);
    State* two = m.add_state(2);
    State* three = m.add_state(3);
    one->add_transition(5, 2);
    two->add_transition(6, 3);
    two->add_onActivateCallBack([&m] { m.push_event(6); });
    // Stands behind the callback that pushes event 6. When that push returns, the machine is
    // already gone, so the outer switch has to notice this before it goes on to this entry.
    two->add_onActivateCallBack([&] { trace.push_back("late +2"); });
    three->add_onActivateCallBack([&] { owner.reset(); });
    three->add_onActivateCallBack([&] { trace.push_back("late +3"); });
    m.start(1);
    m.push_event(5);
    EXPECT_EQ(owner, nullptr);
    // The message is put together just when the check fails, so front() is not called on an empty
    // trace.
    EXPECT_TRUE(trace.empty()) << trace.front();
}

}  // namespace
