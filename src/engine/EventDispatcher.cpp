/*
 * Turns injected touches, keys and wheel turns into callbacks on registered listeners. Each
 * dispatch opens a DispatchScope, takes a sorted snapshot of the active listeners, and asks
 * isActive again just before calling one, since an earlier callback may have removed it or paused
 * its node. While a dispatch runs, removal only marks a listener; compact() drops the marked
 * entries from _listeners once the outermost scope closes. Touches also have a record in _touches,
 * made at the begin and erased after the batch that lifts the finger. One-by-one listeners are
 * served first, finger by finger, and the fingers they do not swallow go to the all-at-once
 * listeners in one call.
 */
#include "engine/EventDispatcher.h"

#include <algorithm>
#include <cmath>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Node.h"

namespace bw {

namespace {

const char* phaseName(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began: return "began";
        case TouchPhase::Moved: return "moved";
        case TouchPhase::Ended: return "ended";
        case TouchPhase::Cancelled: return "cancelled";
    }
    return "?";
}

bool isFinite(const Vec2& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// A node without a parent is its own root, so a detached subtree never yields the running scene.
// The node must not be null.
Node* rootOf(Node* node) {
    while (node->getParent()) node = node->getParent();
    return node;
}

// Children in drawing order, fetched once per parent while one dispatch order is built.
class ChildOrder {
public:
    // The lists are copies and would go stale if the tree changed, so a ChildOrder lives only
    // within one snapshot(), which calls no listener.
    const std::vector<Node*>& of(Node* parent) {
        auto it = _cache.find(parent);
        if (it == _cache.end()) it = _cache.emplace(parent, parent->getChildren()).first;
        return it->second;
    }

private:
    std::unordered_map<Node*, std::vector<Node*>> _cache;
};

// A key whose lexicographic order is the drawing order of the node: one step per level,
// 2·i + 1 for the i-th child of its parent, ending with 2·k for the node itself, which
// is drawn after its k children of negative z and before the others. A node its parent
// does not list (a container the parent draws itself, after its own children) counts as
// the last child. False when the root is not `root`.
bool drawingKey(Node* node, const Node* root, ChildOrder& order, std::vector<int>& key) {
    key.clear();
    const auto& own = order.of(node);
    int negative = static_cast<int>(
        std::count_if(own.begin(), own.end(), [](Node* c) { return c->getLocalZOrder() < 0; }));
    // Own slots are even and child slots odd, so the two never tie. With one negative child the
    // node gets 2, between that child's 1 and the next child's 3.
    key.push_back(2 * negative);
    Node* n = node;
    for (Node* parent = n->getParent(); parent; n = parent, parent = parent->getParent()) {
        const auto& siblings = order.of(parent);
        auto pos = std::find(siblings.begin(), siblings.end(), n);
        // For an unlisted node pos is the end, which gives the index after the last child: with
        // three listed children 7, above their 1, 3 and 5.
        key.push_back(2 * static_cast<int>(pos - siblings.begin()) + 1);
    }
    if (n != root) return false;
    // The walk went from the node upwards, but the comparison has to start at the root's level.
    // The third child of the root, with one negative child of its own, pushed 2 then 5 and ends as
    // {5, 2}.
    std::reverse(key.begin(), key.end());
    return true;
}

}  // namespace

// Counts nested dispatches; structural clean-up waits until the outermost one ends.
struct EventDispatcher::DispatchScope {
    // Registrations are stamped from the same counter, so a stamp at or above limit means the
    // listener came later. A nested dispatch takes its own, higher limit and can therefore reach
    // listeners that the outer one must skip.
    explicit DispatchScope(EventDispatcher& d) : dispatcher(d), limit(d._registrations) { ++d._dispatching; }
    ~DispatchScope() {
        // Being in the destructor, this also covers early returns, such as the one for an empty
        // touch batch.
        if (--dispatcher._dispatching == 0 && dispatcher._needsCompact) dispatcher.compact();
    }
    EventDispatcher& dispatcher;
    uint64_t limit;  // listeners registered from this stamp on joined after the dispatch began
};

// Listeners can be held elsewhere and outlive the dispatcher. Clearing the flags lets another
// dispatcher accept them and leaves no pointer to a node behind.
EventDispatcher::~EventDispatcher() {
    for (auto& l : _listeners) {
        l->_registered = false;
        l->_inList = false;
        l->_node = nullptr;
    }
}

// --- registration ------------------------------------------------------------------------

bool EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    // registerListener reads a null node as a request for fixed priority, so without this test the
    // listener would be registered with priority 0.
    if (!node) {
        logf("event listener [%p] needs a node for scene-graph priority; not registered",
             static_cast<void*>(listener));
        return false;
    }
    return registerListener(listener, node, 0);
}

bool EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    return registerListener(listener, nullptr, priority);
}

bool EventDispatcher::registerListener(EventListener* listener, Node* node, int priority) {
    if (!listener) {
        log("event listener [null] not registered");
        return false;
    }
    // The flag is in the listener itself, so this also refuses one that is registered with another
    // dispatcher.
    if (listener->_registered) {
        logf("event listener [%p] is already registered", static_cast<void*>(listener));
        return false;
    }
    listener->_registered = true;
    listener->_sceneGraph = node != nullptr;
    listener->_node = node;
    listener->_fixedPriority = node ? 0 : priority;
    // Every registration gets a new stamp. A listener removed and added again by a callback is
    // thus too new for the running dispatch, even though its snapshot still contains it.
    listener->_registration = _registrations++;
    // The count lets removeListenersForNode dismiss a node without listeners by a single lookup.
    if (node) ++_nodeListenerCounts[node];
    // A listener removed earlier in this dispatch may still sit in the list.
    if (!listener->_inList) {
        // A second entry for the same listener would put it into the snapshot twice and call it
        // twice per event.
        listener->_inList = true;
        _listeners.emplace_back(listener);
    }
    return true;
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (listener && listener->_registered) unregister(listener);
}

void EventDispatcher::unregister(EventListener* listener) {
    // Erasing the list entry below may drop the last other reference; this one delays the
    // listener's destruction until the vector is consistent again.
    IntrusivePtr<EventListener> hold(listener);
    listener->_registered = false;
    if (listener->_sceneGraph) {
        auto it = _nodeListenerCounts.find(listener->_node);
        // Has to run before _node is cleared, as the node is the key. Erasing at zero keeps the
        // map free of pointers to nodes that have no listeners left.
        if (it != _nodeListenerCounts.end() && --it->second == 0) _nodeListenerCounts.erase(it);
    }
    listener->_sceneGraph = false;
    listener->_node = nullptr;
    // Old claims must not survive, or a listener registered again would hear moves of a finger it
    // took in its earlier registration.
    if (listener->_type == EventListener::Type::TouchOneByOne)
        static_cast<EventListenerTouchOneByOne*>(listener)->_claimed.clear();
    if (_dispatching) {
        // The entry stays in the list with _inList still true, so registering the listener again
        // during this dispatch reuses it.
        _needsCompact = true;
        return;
    }
    auto it = std::find(_listeners.begin(), _listeners.end(), listener);
    if (it != _listeners.end()) {
        listener->_inList = false;
        _listeners.erase(it);
    }
}

void EventDispatcher::removeListenersForNode(Node* node) {
    if (!node || !_nodeListenerCounts.count(node)) return;
    // unregister() may shorten the list when no dispatch runs: walk a copy.
    auto copy = _listeners;
    for (auto& l : copy)
        if (l->_registered && l->_node == node) unregister(l.get());
}

void EventDispatcher::removeAllListeners() {
    auto copy = _listeners;
    for (auto& l : copy)
        if (l->_registered) unregister(l.get());
}

void EventDispatcher::clear() {
    removeAllListeners();
    // Fingers still held on the device count as not down from here on: their later moves and ends
    // are logged and ignored until they begin again.
    _touches.clear();
}

void EventDispatcher::compact() {
    _needsCompact = false;
    std::vector<IntrusivePtr<EventListener>> gone;  // released after the list is consistent
    // A partition rather than std::remove_if, because the entries behind keep must stay intact:
    // their listeners are still needed to reset _inList and to be moved into gone. A listener
    // registered again before the dispatch ended counts as registered and is kept.
    auto keep = std::stable_partition(_listeners.begin(), _listeners.end(),
                                      [](const auto& l) { return l->_registered; });
    for (auto it = keep; it != _listeners.end(); ++it) {
        (*it)->_inList = false;
        gone.push_back(*it);
    }
    _listeners.erase(keep, _listeners.end());
}

// --- ordering ----------------------------------------------------------------------------------

bool EventDispatcher::isActive(const EventListener& l, uint64_t limit) const {
    // The _registered test comes first because unregister() clears _node, which the scene-graph
    // checks below dereference.
    if (!l._registered || !l._enabled || l._registration >= limit) return false;
    if (!l._sceneGraph) return true;
    Node* node = l._node;
    Scene* running = Director::instance().getRunningScene();
    return running && node->isRunning() && !Director::instance().getScheduler().isTargetPaused(node->id()) &&
           rootOf(node) == running;
}

// Changes nothing and runs no callbacks, so the raw pointers in the entries stay valid while
// _listeners holds the objects. The result owns its listeners, because callbacks may then remove
// them.
std::vector<IntrusivePtr<EventListener>> EventDispatcher::snapshot(EventListener::Type type, uint64_t limit) const {
    struct Entry {
        EventListener* listener;
        int group;  // 0: fixed below 0, 1: scene graph, 2: fixed 0 and above
        float globalZ;
        std::vector<int> key;
    };
    Scene* running = Director::instance().getRunningScene();
    ChildOrder order;
    std::vector<Entry> entries;
    for (const auto& l : _listeners) {
        if (l->_type != type || !isActive(*l, limit)) continue;
        Entry e{l.get(), 0, 0, {}};
        if (l->_sceneGraph) {
            e.group = 1;
            e.globalZ = l->_node->getGlobalZOrder();
            if (!drawingKey(l->_node, running, order, e.key)) continue;
        } else {
            // Priority -1 goes to group 0, ahead of the scene graph; 0 and 1 both go to group 2,
            // behind it.
            e.group = l->_fixedPriority < 0 ? 0 : 2;
        }
        entries.push_back(std::move(e));
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.group != b.group) return a.group < b.group;
        if (a.group != 1) {
            if (a.listener->_fixedPriority != b.listener->_fixedPriority)
                return a.listener->_fixedPriority < b.listener->_fixedPriority;
        } else {
            if (a.globalZ != b.globalZ) return a.globalZ > b.globalZ;
            // A parent {3, 0} without negative children comes after its child {3, 1, 0}, so the
            // child hears first. If that child has negative z, the parent's key is {3, 2} and the
            // parent hears first.
            if (a.key != b.key) return a.key > b.key;  // drawn later = in front = first
        }
        // Listeners on the same node or with the same priority hear in the order they were
        // registered. Stamps are unique, so no two entries compare equal and an unstable sort is
        // enough.
        return a.listener->_registration < b.listener->_registration;
    });
    std::vector<IntrusivePtr<EventListener>> out;
    out.reserve(entries.size());
    for (auto& e : entries) out.emplace_back(e.listener);
    return out;
}

// --- touches -----------------------------------------------------------------------------------

Touch* EventDispatcher::getActiveTouch(int id) const {
    // A finger that is being lifted is still found here from its end callbacks, since
    // injectTouches erases the record last.
    auto it = _touches.find(id);
    return it == _touches.end() ? nullptr : it->second.touch.get();
}

bool EventDispatcher::isDown(const Touch* touch) const {
    auto it = _touches.find(touch->getId());
    // The id alone is not enough: a nested dispatch may have ended this finger and begun another
    // under the same id, which has a different Touch object.
    return it != _touches.end() && it->second.touch.get() == touch;
}

// Works in three stages: update the records and collect the accepted fingers in batch, call the
// listeners, then erase the records of lifted fingers.
void EventDispatcher::injectTouches(TouchPhase phase, const std::vector<TouchPoint>& points) {
    DispatchScope scope(*this);
    bool finishing = phase == TouchPhase::Ended || phase == TouchPhase::Cancelled;

    std::vector<IntrusivePtr<Touch>> batch;
    for (const auto& p : points) {
        if (!isFinite(p.location)) {
            logf("touch [%d] %s at a location that is not a number; ignored", p.id, phaseName(phase));
            continue;
        }
        auto it = _touches.find(p.id);
        if (phase == TouchPhase::Began) {
            // Also catches an id given twice in one begin batch, because the first point has
            // already made its record.
            if (it != _touches.end()) {
                logf("touch [%d] began while already down; ignored", p.id);
                continue;
            }
            auto touch = make_intrusive<Touch>(p.id, p.location);
            // Records are made before any callback runs, so the first listener already finds all
            // the accepted fingers of the batch down.
            _touches[p.id] = ActiveTouch{touch, false, false};
            batch.push_back(touch);
            continue;
        }
        if (it == _touches.end()) {
            logf("touch [%d] %s while not down; ignored", p.id, phaseName(phase));
            continue;
        }
        // Already being ended by an outer dispatch: a finger ends once.
        if (it->second.ending) continue;
        // From here on nested input for this finger is skipped, as is a second point with the same
        // id in this batch.
        if (finishing) it->second.ending = true;
        IntrusivePtr<Touch> touch = it->second.touch;
        touch->moveTo(p.location);
        // An id given twice in a move batch moves the touch twice but lists it once, so listeners
        // are called once, with the last location.
        if (std::find(batch.begin(), batch.end(), touch) == batch.end()) batch.push_back(touch);
    }
    if (batch.empty()) return;

    // Both snapshots are taken before the first callback, so changes to the tree made by
    // one-by-one listeners can silence an all-at-once listener but not reorder the calls.
    auto oneByOne = snapshot(EventListener::Type::TouchOneByOne, scope.limit);
    auto allAtOnce = snapshot(EventListener::Type::TouchAllAtOnce, scope.limit);
    std::vector<Touch*> raw;
    for (auto& t : batch) raw.push_back(t.get());
    EventTouch event(phase, raw);

    std::vector<Touch*> unswallowed;
    for (auto& touch : batch) {
        auto rec = _touches.find(touch->getId());
        // A callback for an earlier finger of this batch may have lifted this one and put another
        // down under its id; that record's swallowed flag must not be read for this touch.
        bool current = rec != _touches.end() && rec->second.touch == touch;
        // A finger taken by a swallowing listener when it began stays hidden from the
        // all-at-once listeners for its whole life, even if that listener has gone.
        bool swallowed = phase != TouchPhase::Began && current && rec->second.swallowed;
        // A finger swallowed at its begin still goes through here, since its claimers need the
        // moves and the end. The call can set swallowed but never resets it.
        dispatchOneByOne(phase, oneByOne, touch.get(), event, scope.limit, swallowed);
        if (phase == TouchPhase::Began) {
            // Callbacks may have injected more input: look the record up again.
            rec = _touches.find(touch->getId());
            if (rec != _touches.end() && rec->second.touch == touch) rec->second.swallowed = swallowed;
        }
        // Walks _listeners instead of the snapshot, which has left out the inactive listeners.
        if (finishing) {
            // Claimers that could not hear the end (disabled, paused) let go of it too.
            for (auto& l : _listeners)
                if (l->_type == EventListener::Type::TouchOneByOne)
                    static_cast<EventListenerTouchOneByOne*>(l.get())->unclaim(touch.get());
        }
        // Fingers lifted meanwhile by a nested dispatch are left out of begins and moves. Of three
        // fingers with one swallowed, the callback receives two, while event.getTouches() still
        // has three.
        if (!swallowed && (finishing || isDown(touch.get()))) unswallowed.push_back(touch.get());
    }

    if (!unswallowed.empty()) {
        for (auto& l : allAtOnce) {
            if (!isActive(*l, scope.limit)) continue;
            auto* listener = static_cast<EventListenerTouchAllAtOnce*>(l.get());
            EventListenerTouchAllAtOnce::Callback cb;
            switch (phase) {
                case TouchPhase::Began: cb = listener->onTouchesBegan; break;
                case TouchPhase::Moved: cb = listener->onTouchesMoved; break;
                case TouchPhase::Ended: cb = listener->onTouchesEnded; break;
                case TouchPhase::Cancelled: cb = listener->onTouchesCancelled; break;
            }
            if (!cb) continue;
            IntrusivePtr<Node> keepNode(listener->_node);
            event.setCurrentTarget(listener->_node);
            cb(unswallowed, &event);
        }
    }

    if (finishing) {
        for (auto& touch : batch) {
            auto rec = _touches.find(touch->getId());
            // The comparison matters if a callback called clear() and a new finger then began
            // under this id: its record has to stay.
            if (rec != _touches.end() && rec->second.touch == touch) _touches.erase(rec);
        }
    }
}

// Offers a begin to the listeners from the front until one takes and swallows it; later phases
// reach only the listeners that claimed the finger. If A claims without swallowing and B behind it
// claims and swallows, both hear the moves and C behind them hears nothing.
void EventDispatcher::dispatchOneByOne(TouchPhase phase, const std::vector<IntrusivePtr<EventListener>>& listeners,
                                       Touch* touch, EventTouch& event, uint64_t limit, bool& swallowed) {
    bool finishing = phase == TouchPhase::Ended || phase == TouchPhase::Cancelled;
    for (auto& l : listeners) {
        // A nested dispatch may have lifted the finger: nobody hears it begin or move after that.
        if (!finishing && !isDown(touch)) return;
        auto* listener = static_cast<EventListenerTouchOneByOne*>(l.get());
        if (phase != TouchPhase::Began && !listener->hasClaimed(touch)) continue;
        // A claimer that is inactive during a move is passed over but keeps its claim, so it hears
        // later moves once it is active again.
        if (!isActive(*listener, limit)) continue;
        IntrusivePtr<Node> keepNode(listener->_node);
        event.setCurrentTarget(listener->_node);
        // Callables are copied: a callback may replace or clear itself.
        switch (phase) {
            case TouchPhase::Began: {
                auto cb = listener->onTouchBegan;
                // continue skips the swallow test below, so a swallowing listener that declines
                // the finger lets it through to the next one.
                if (!cb || !cb(touch, &event)) continue;
                // A finger ended by a nested dispatch, or a listener gone in its own
                // callback, is not held; the finger is still taken.
                if (listener->_registered && isDown(touch)) listener->claim(touch);
                break;
            }
            case TouchPhase::Moved: {
                auto cb = listener->onTouchMoved;
                if (cb) cb(touch, &event);
                break;
            }
            case TouchPhase::Ended:
            case TouchPhase::Cancelled: {
                // Released before the callback, so the listener no longer holds the finger when
                // its own code runs.
                listener->unclaim(touch);
                auto cb = phase == TouchPhase::Ended ? listener->onTouchEnded : listener->onTouchCancelled;
                if (cb) cb(touch, &event);
                break;
            }
        }
        // Reached by a claimer even if it has no callback for this phase, so it still stops the
        // finger there.
        if (listener->_swallow) {
            swallowed = true;
            return;
        }
    }
}

void EventDispatcher::injectCancelAllTouches() {
    std::vector<TouchPoint> points;
    // The points are copied out first because injectTouches erases from _touches. Fingers already
    // ending are left to the dispatch that is lifting them.
    for (auto& [id, rec] : _touches)
        if (!rec.ending) points.push_back({id, rec.touch->getLocation()});
    if (!points.empty()) injectTouches(TouchPhase::Cancelled, points);
}

void EventDispatcher::injectFrameTouches(TouchPhase phase, const std::vector<TouchPoint>& framePoints) {
    std::vector<TouchPoint> points;
    points.reserve(framePoints.size());
    const Director& director = Director::instance();
    for (const auto& p : framePoints) points.push_back({p.id, director.convertFrameToDesign(p.location)});
    injectTouches(phase, points);
}

// --- keys and wheel ------------------------------------------------------------------------------

void EventDispatcher::injectKey(KeyCode key, bool pressed) {
    DispatchScope scope(*this);
    auto listeners = snapshot(EventListener::Type::Keyboard, scope.limit);
    EventKeyboard event(key, pressed);
    for (auto& l : listeners) {
        if (!isActive(*l, scope.limit)) continue;
        auto* listener = static_cast<EventListenerKeyboard*>(l.get());
        // Keys have no claims and cannot be swallowed: each active listener with the callback is
        // called, and a release also reaches listeners that never heard the press.
        auto cb = pressed ? listener->onKeyPressed : listener->onKeyReleased;
        if (!cb) continue;
        IntrusivePtr<Node> keepNode(listener->_node);
        event.setCurrentTarget(listener->_node);
        cb(key, &event);
    }
}

// These are two separate dispatches, so a listener registered in a press callback can hear the
// release, and one removed there does not.
void EventDispatcher::injectBackKey() {
    injectKey(KeyCode::Back, true);
    injectKey(KeyCode::Back, false);
}

void EventDispatcher::injectWheel(float amount, const Vec2& location) {
    // Checked before the scope opens, so a bad value reaches no listener.
    if (!std::isfinite(amount) || !isFinite(location)) {
        logf("mouse wheel [%g] at (%g, %g) is not a number; ignored", amount, location.x, location.y);
        return;
    }
    DispatchScope scope(*this);
    auto listeners = snapshot(EventListener::Type::Mouse, scope.limit);
    EventMouse event(amount, location);
    for (auto& l : listeners) {
        if (!isActive(*l, scope.limit)) continue;
        auto* listener = static_cast<EventListenerMouse*>(l.get());
        auto cb = listener->onMouseScroll;
        if (!cb) continue;
        IntrusivePtr<Node> keepNode(listener->_node);
        event.setCurrentTarget(listener->_node);
        cb(&event);
    }
}

void EventDispatcher::injectFrameWheel(float amount, const Vec2& framePoint) {
    injectWheel(amount, Director::instance().convertFrameToDesign(framePoint));
}

// The list's size would be too high during a dispatch, when removed listeners still have their
// entries.
size_t EventDispatcher::getListenerCount() const {
    return static_cast<size_t>(std::count_if(_listeners.begin(), _listeners.end(),
                                             [](const IntrusivePtr<EventListener>& l) { return l->_registered; }));
}

}  // namespace bw
