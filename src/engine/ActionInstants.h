#pragma once
// Instant actions: calls, removal from the parent, visibility.
#include <functional>

#include "engine/Action.h"

namespace bw {

// Calls a function with the node that runs the action (the sender). The node stays
// alive for the call even when the function removes it.
class CallFunc : public ActionInstant {
public:
    using Callback = std::function<void(Node*)>;
    static IntrusivePtr<CallFunc> create(Callback fn);
    static IntrusivePtr<CallFunc> create(std::function<void()> fn);
    IntrusivePtr<Action> clone() const override;
    void update(float t) override;
    explicit CallFunc(Callback fn) : _fn(std::move(fn)) {}

private:
    Callback _fn;
};

// Removes the node from its parent (with cleanup unless told otherwise); a node without
// a parent is left alone.
class RemoveSelf : public ActionInstant {
public:
    static IntrusivePtr<RemoveSelf> create(bool cleanup = true);
    IntrusivePtr<Action> clone() const override;
    void update(float t) override;
    explicit RemoveSelf(bool cleanup) : _cleanup(cleanup) {}

private:
    bool _cleanup;
};

class Show : public ActionInstant {
public:
    static IntrusivePtr<Show> create();
    IntrusivePtr<Action> clone() const override;
    void update(float t) override;
};

class Hide : public ActionInstant {
public:
    static IntrusivePtr<Hide> create();
    IntrusivePtr<Action> clone() const override;
    void update(float t) override;
};

}  // namespace bw
