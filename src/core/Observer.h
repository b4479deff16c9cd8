#pragma once
// Keyed multicast callback list. Listeners may add and remove entries (themselves
// included) while being notified; such changes take effect once the outermost
// notification ends.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <set>
#include <type_traits>

// `Callback` is either a signature such as void(int) (stored as std::function) or a
// callable type.
template <class Owner, class Callback>
class Observer {
public:
    // By convention the subscriber's object id (0 for the application).
    using Key = int64_t;
    using Function =
        std::conditional_t<std::is_function_v<Callback>, std::function<Callback>, Callback>;

    void add(Key key, Function callback) {
        if (!dispatching()) {
            listeners[key] = std::move(callback);
        } else {
            pendingAdd[key] = std::move(callback);
        }
    }

    void remove(Key key) {
        if (!dispatching()) {
            listeners.erase(key);
            return;
        }
        // A key added during this dispatch must not arrive afterwards.
        pendingAdd.erase(key);
        if (listeners.count(key)) pendingRemove.insert(key);
    }

    // Notifies the listeners in ascending key order.
    template <class... Args>
    void pushevent(Args&&... args) {
        ++_depth;
        // The map is not changed while _depth > 0, so the iterators and the callback
        // being run stay valid whatever the listeners do.
        for (auto& [key, callback] : listeners) {
            if (pendingRemove.count(key)) continue;
            callback(args...);
        }
        --_depth;
        prepare();
    }

    // The same, collecting each listener's answer in call order.
    template <class R, class... Args>
    std::list<R> pushevent_result(Args&&... args) {
        std::list<R> results;
        ++_depth;
        for (auto& [key, callback] : listeners) {
            if (pendingRemove.count(key)) continue;
            results.push_back(callback(args...));
        }
        --_depth;
        prepare();
        return results;
    }

    // Applies the pending changes; a nested call (inside a notification) leaves them
    // pending for the outermost one.
    void prepare() {
        if (dispatching()) return;
        for (auto& [key, callback] : pendingAdd) listeners[key] = std::move(callback);
        for (Key key : pendingRemove) listeners.erase(key);
        pendingAdd.clear();
        pendingRemove.clear();
    }

    bool dispatching() const { return _depth > 0; }
    size_t size() const { return listeners.size(); }
    bool isExist(Key key) const { return listeners.count(key) != 0; }

private:
    int _depth = 0;  // nested notifications in progress
    std::map<Key, Function> listeners;
    std::map<Key, Function> pendingAdd;
    std::set<Key> pendingRemove;
};
