#pragma once
// Touch, key and wheel dispatch to listeners attached to nodes or given fixed priorities,
// and the injection entry points used by window backends and tests.
//
// Order of listeners: fixed priorities below 0 (lowest first), then scene-graph listeners
// front to back (higher global z first, then the node drawn later first), then fixed
// priorities of 0 and above (lowest first). A scene-graph listener hears input only while
// its node is running, not paused, and in the running scene's tree.
//
// Dispatch is re-entrant: callbacks may register or remove listeners, remove nodes, or
// inject further input. A listener registered during a dispatch first hears the next
// one; a listener removed during a dispatch hears nothing more. Listeners and their nodes
// are held by strong references while they are being called.
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "engine/Event.h"
#include "engine/EventListener.h"
#include "engine/Geometry.h"
#include "engine/Touch.h"

namespace bw {

class Node;

// One finger of an injected batch.
struct TouchPoint {
    int id = 0;
    Vec2 location;
};

class EventDispatcher {
public:
    EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;
    virtual ~EventDispatcher();

    // --- registration ---------------------------------------------------------------------
    // A listener is registered once at a time; registering it again while registered is
    // refused (logged). Removing it makes it free to be registered again.
    bool addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    bool addEventListenerWithFixedPriority(EventListener* listener, int priority);
    void removeEventListener(EventListener* listener);
    // A node going away drops its listeners.
    virtual void removeListenersForNode(Node* node);
    void removeAllListeners();
    // Forget every listener and every finger that is down, telling nobody (restarts, tests).
    void clear();

    // --- injection: design coordinates (y up) ------------------------------------------------
    // A batch may hold several fingers. A finger that begins while down, or moves, ends or
    // is cancelled while not down, is logged and left out of the batch.
    void injectTouches(TouchPhase phase, const std::vector<TouchPoint>& points);
    void injectTouchesBegan(const std::vector<TouchPoint>& points) { injectTouches(TouchPhase::Began, points); }
    void injectTouchesMoved(const std::vector<TouchPoint>& points) { injectTouches(TouchPhase::Moved, points); }
    void injectTouchesEnded(const std::vector<TouchPoint>& points) { injectTouches(TouchPhase::Ended, points); }
    void injectTouchesCancelled(const std::vector<TouchPoint>& points) { injectTouches(TouchPhase::Cancelled, points); }
    // Cancels every finger that is down, in one batch (focus lost, application paused).
    void injectCancelAllTouches();
    void injectKey(KeyCode key, bool pressed);
    // A press and a release of the back key.
    void injectBackKey();
    void injectWheel(float amount, const Vec2& location);

    // --- injection: device frame pixels (origin top left, y down) ------------------------------
    // Mapped through the director's show-all letterboxing; points on the black bars map
    // outside the design area and are delivered as they are.
    void injectFrameTouches(TouchPhase phase, const std::vector<TouchPoint>& framePoints);
    void injectFrameWheel(float amount, const Vec2& framePoint);

    // --- queries --------------------------------------------------------------------------------
    // The record of a finger that is down, or null.
    Touch* getActiveTouch(int id) const;
    size_t getActiveTouchCount() const { return _touches.size(); }
    // Listeners registered now (leaks across screen changes show here).
    size_t getListenerCount() const;
    bool isDispatching() const { return _dispatching > 0; }

private:
    struct ActiveTouch {
        IntrusivePtr<Touch> touch;
        bool swallowed = false;  // taken by a swallowing listener when it began
        bool ending = false;     // an end or cancel batch for it is being dispatched
    };
    struct DispatchScope;

    bool registerListener(EventListener* listener, Node* node, int priority);
    void unregister(EventListener* listener);
    void compact();
    // Whether the listener may hear an event of the dispatch that started at `limit`.
    bool isActive(const EventListener& listener, uint64_t limit) const;
    // Active listeners of one type in dispatch order.
    std::vector<IntrusivePtr<EventListener>> snapshot(EventListener::Type type, uint64_t limit) const;
    bool isDown(const Touch* touch) const;
    void dispatchOneByOne(TouchPhase phase, const std::vector<IntrusivePtr<EventListener>>& listeners, Touch* touch,
                          EventTouch& event, uint64_t limit, bool& swallowed);

    std::vector<IntrusivePtr<EventListener>> _listeners;
    std::unordered_map<const Node*, unsigned> _nodeListenerCounts;
    std::map<int, ActiveTouch> _touches;
    uint64_t _registrations = 0;
    int _dispatching = 0;
    bool _needsCompact = false;
};

}  // namespace bw
