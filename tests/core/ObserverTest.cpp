/*
 * Checks a keyed listener registry, above all what happens when a listener adds, removes or
 * dispatches while a dispatch is running. Listeners registers callbacks that log their calls and
 * can each run a one-time hook that changes the observer. Every dispatch case pushes two events:
 * the first shows how the change affects the running dispatch, the second which listeners are
 * left. The remaining tests cover changes outside a dispatch, call order, collected results and
 * reference arguments.
 */
#include "core/Observer.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

struct Tag {};

// Listeners that record their key and may run a one-shot hook on their first call.
struct Listeners {
    Observer<Tag, void(int)> observer;
    std::vector<int> calls;
    std::map<int, std::function<void(Listeners&)>> hooks;
    int lastFinished = 0;

    // The recorded number can differ from the key, so a replacement can be told from the original:
    // listen(2, 20) registers under key 2 but logs 20. The callback captures this, so a Listeners
    // object must stay where it is once it has listeners.
    void listen(int key, int recorded) {
        observer.add(key, [this, key, recorded](int) {
            calls.push_back(recorded);
            auto hook = hooks.find(key);
            if (hook == hooks.end()) return;
            // The hook is moved out and erased before it runs. A hook that pushes another event
            // re-enters this callback, and finding itself again would recurse without end.
            auto run = std::move(hook->second);
            hooks.erase(hook);
            run(*this);
            // Touch the captures after the hook: a listener freed by it shows up under ASan.
            lastFinished = key + recorded * 0;
        });
    }
    void listen(int key) { listen(key, key); }
};

struct DispatchCase {
    const char* name;
    std::vector<int> keys;
    std::map<int, std::function<void(Listeners&)>> hooks;
    // Recorded numbers, not keys, in the order the calls happened, including those of nested
    // dispatches.
    std::vector<int> firstCalls;
    std::vector<int> secondCalls;
};

class ObserverDispatchTest : public ::testing::TestWithParam<DispatchCase> {};

TEST_P(ObserverDispatchTest, ChangesDuringDispatchTakeEffectAfterIt) {
    const DispatchCase& c = GetParam();
    Listeners l;
    for (int key : c.keys) l.listen(key);
    // Copied because the hooks are used up during the first event while the parameter is const.
    // The second event therefore runs without hooks.
    l.hooks = c.hooks;

    l.observer.pushevent(0);
    EXPECT_EQ(l.calls, c.firstCalls);
    // Must be false again once the outermost dispatch has ended, even after nested ones.
    EXPECT_FALSE(l.observer.dispatching());

    l.calls.clear();
    l.observer.pushevent(0);
    EXPECT_EQ(l.calls, c.secondCalls);
    // Comparing the size as well catches a removed listener that is no longer called but still
    // stored.
    EXPECT_EQ(l.observer.size(), c.secondCalls.size());
}

// A removed listener that has not been reached yet is skipped at once, while an added one waits
// for the next event. In NestedDispatch the outer event calls 1, whose hook starts an inner event
// calling 1, 2 and 3; there 2 removes itself, so the outer event goes on with 3 only, giving 1, 1,
// 2, 3, 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, ObserverDispatchTest,
    ::testing::Values(
        DispatchCase{"RemoveOnlyListenerFromItsOwnCall", {1}, {{1, [](Listeners& l) { l.observer.remove(1); }}},
                     {1}, {}},
        DispatchCase{"RemoveSelf", {1, 2, 3}, {{1, [](Listeners& l) { l.observer.remove(1); }}},
                     {1, 2, 3}, {2, 3}},
        DispatchCase{"RemoveLaterListener", {1, 2, 3}, {{1, [](Listeners& l) { l.observer.remove(3); }}},
                     {1, 2}, {1, 2}},
        DispatchCase{"RemoveEarlierListener", {1, 2, 3}, {{3, [](Listeners& l) { l.observer.remove(1); }}},
                     {1, 2, 3}, {2, 3}},
        DispatchCase{"AddDuringDispatch", {1, 2}, {{1, [](Listeners& l) { l.listen(5); }}}, {1, 2}, {1, 2, 5}},
        DispatchCase{"AddThenRemoveNewKey", {1, 2},
                     {{1, [](Listeners& l) {
                           // Added and removed within one dispatch, so key 5 is not called in
                           // either event.
                           l.listen(5);
                           l.observer.remove(5);
                       }}},
                     {1, 2}, {1, 2}},
        DispatchCase{"AddThenRemoveExistingKey", {1, 2},
                     {{1, [](Listeners& l) {
                           // The removal cancels the waiting replacement and also the old listener
                           // under key 2, which is then skipped even in the running dispatch.
                           l.listen(2, 20);
                           l.observer.remove(2);
                       }}},
                     {1}, {1}},
        DispatchCase{"ReplaceSelf", {1, 2}, {{1, [](Listeners& l) { l.listen(1, 10); }}}, {1, 2}, {10, 2}},
        DispatchCase{"NestedDispatch", {1, 2, 3},
                     {{1, [](Listeners& l) { l.observer.pushevent(0); }},
                      {2, [](Listeners& l) { l.observer.remove(2); }}},
                     {1, 1, 2, 3, 3}, {1, 3}},
        DispatchCase{"RemoveAfterNestedDispatch", {1, 2, 3},
                     {{1, [](Listeners& l) {
                           // When the inner dispatch ends, the outer one is still inside listener
                           // 1. Destroying that listener now would free the callback that is
                           // executing, so the removal has to wait for the outer end.
                           l.observer.pushevent(0);
                           l.observer.remove(1);  // still inside the outer dispatch
                       }}},
                     {1, 1, 2, 3, 2, 3}, {2, 3}}),
    [](const ::testing::TestParamInfo<DispatchCase>& info) { return info.param.name; });

TEST(Observer, AddAndRemoveOutsideDispatchApplyAtOnce) {
    Observer<Tag, void()> observer;
    int calls = 0;
    observer.add(7, [&] { ++calls; });
    observer.add(7, [&] { calls += 10; });  // same key replaces
    EXPECT_TRUE(observer.isExist(7));
    observer.pushevent();
    // Gives 10, not 11, because the second add under key 7 replaced the first listener instead of
    // joining it.
    EXPECT_EQ(calls, 10);
    observer.remove(7);
    observer.remove(8);  // absent: nothing happens
    observer.pushevent();
    EXPECT_EQ(calls, 10);
    EXPECT_EQ(observer.size(), 0u);
}

// Keys are added as 30, -4, 0 but called as -4, 0, 30, so the order follows the numeric key and
// not the time of adding.
TEST(Observer, ListenersAreCalledInKeyOrderWithTheArguments) {
    Observer<Tag, void(int, const std::string&)> observer;
    std::vector<std::string> seen;
    observer.add(30, [&](int n, const std::string& s) { seen.push_back("30:" + std::to_string(n) + s); });
    observer.add(-4, [&](int n, const std::string& s) { seen.push_back("-4:" + std::to_string(n) + s); });
    observer.add(0, [&](int n, const std::string& s) { seen.push_back("0:" + std::to_string(n) + s); });
    observer.pushevent(2, std::string("x"));
    EXPECT_EQ(seen, (std::vector<std::string>{"-4:2x", "0:2x", "30:2x"}));
}

TEST(Observer, PusheventResultCollectsAnswersInCallOrder) {
    Observer<Tag, bool(int)> observer;
    observer.add(2, [](int v) { return v > 1; });
    observer.add(1, [](int v) { return v > 5; });
    observer.add(3, [&observer](int) {
        observer.remove(1);  // takes effect after this dispatch
        return true;
    });
    // For the value 3, key 1 answers 3 > 5 false, key 2 answers 3 > 1 true and key 3 answers true.
    // Key 1 has already answered when it is removed, so its result stays in this list and is
    // missing from the next.
    EXPECT_EQ(observer.pushevent_result<bool>(3), (std::list<bool>{false, true, true}));
    EXPECT_EQ(observer.pushevent_result<bool>(3), (std::list<bool>{true, true}));
}

// The signature may also be given as a std::function type. The int& must reach the listener
// without a copy, or value would stay 0.
TEST(Observer, WorksWithACallableTypeAsWell) {
    Observer<Tag, std::function<void(int&)>> observer;
    observer.add(1, [](int& v) { v += 1; });
    int value = 0;
    observer.pushevent(value);
    EXPECT_EQ(value, 1);
}

}  // namespace
