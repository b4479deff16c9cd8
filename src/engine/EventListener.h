#pragma once
// Input listeners. A listener is registered with the event dispatcher either for a node
// (scene-graph priority: it hears input only while the node is running in the running
// scene) or with a fixed priority. Callbacks should capture their node as a raw pointer:
// the dispatcher owns the listener, so a handle captured here would keep the node alive.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/Touch.h"

namespace bw {

class EventDispatcher;
class Node;

class EventListener : public Ref {
public:
    enum class Type { TouchOneByOne, TouchAllAtOnce, Keyboard, Mouse };

    Type getType() const { return _type; }
    // Switched off, a registered listener hears nothing and keeps its registration.
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    bool isRegistered() const { return _registered; }
    // The node it is attached to; null for fixed-priority or unregistered listeners.
    Node* getAssociatedNode() const { return _node; }
    int getFixedPriority() const { return _fixedPriority; }

protected:
    explicit EventListener(Type type) : _type(type) {}

private:
    friend class EventDispatcher;

    Type _type;
    bool _enabled = true;
    bool _registered = false;
    bool _inList = false;        // physically present in the dispatcher's list
    bool _sceneGraph = false;
    Node* _node = nullptr;
    int _fixedPriority = 0;
    uint64_t _registration = 0;  // stamp of the latest registration
};

// One finger at a time: onTouchBegan returning true claims the finger, and only the
// claimers hear its moves, end or cancellation. A swallowing claimer hides the finger
// from every listener after it.
class EventListenerTouchOneByOne : public EventListener {
public:
    static IntrusivePtr<EventListenerTouchOneByOne> create();
    EventListenerTouchOneByOne() : EventListener(Type::TouchOneByOne) {}

    void setSwallowTouches(bool swallow) { _swallow = swallow; }
    bool isSwallowTouches() const { return _swallow; }
    // Whether this listener currently holds the given finger.
    bool hasClaimed(const Touch* touch) const;

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

private:
    friend class EventDispatcher;
    void claim(const Touch* touch);
    void unclaim(const Touch* touch);

    bool _swallow = false;
    std::vector<uint32_t> _claimed;  // Ref ids of the held touches: never reused, unlike finger ids
};

// Every finger of a batch at once, minus the fingers a one-by-one listener swallowed.
class EventListenerTouchAllAtOnce : public EventListener {
public:
    static IntrusivePtr<EventListenerTouchAllAtOnce> create();
    EventListenerTouchAllAtOnce() : EventListener(Type::TouchAllAtOnce) {}

    using Callback = std::function<void(const std::vector<Touch*>&, Event*)>;
    Callback onTouchesBegan;
    Callback onTouchesMoved;
    Callback onTouchesEnded;
    Callback onTouchesCancelled;
};

// Key presses and releases; every active keyboard listener hears every key.
class EventListenerKeyboard : public EventListener {
public:
    static IntrusivePtr<EventListenerKeyboard> create();
    EventListenerKeyboard() : EventListener(Type::Keyboard) {}

    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;
};

// The mouse wheel; every active mouse listener hears every turn.
class EventListenerMouse : public EventListener {
public:
    static IntrusivePtr<EventListenerMouse> create();
    EventListenerMouse() : EventListener(Type::Mouse) {}

    std::function<void(EventMouse*)> onMouseScroll;
};

}  // namespace bw
