#pragma once
// Entries of an unordered set or map that come and go (a unit made and dropped every few
// frames) cost an allocation each as they come. The nodes of the entries that went are
// kept here and hold the next ones instead, so the container allocates only while it grows.
#include <cstddef>
#include <utility>
#include <vector>

template <class Container>
class RecycledNodes {
public:
    using Node = typename Container::node_type;

    explicit RecycledNodes(size_t kept = 1024) : _kept(kept) {}

    // Set: inserts `key` unless it is there; true when it was inserted.
    template <class Key>
    bool insert(Container& set, const Key& key) {
        if (_spare.empty()) return set.insert(key).second;
        Node node = std::move(_spare.back());
        _spare.pop_back();
        node.value() = key;
        return settle(set.insert(std::move(node)));
    }

    // Map: `key` to `mapped`, inserted unless the key is there; true when it was inserted.
    template <class Key, class Mapped>
    bool emplace(Container& map, const Key& key, const Mapped& mapped) {
        if (_spare.empty()) return map.emplace(key, mapped).second;
        Node node = std::move(_spare.back());
        _spare.pop_back();
        node.key() = key;
        node.mapped() = mapped;
        return settle(map.insert(std::move(node)));
    }

    // Erases `key`, keeping its node; true when it was there.
    template <class Key>
    bool erase(Container& container, const Key& key) {
        Node node = container.extract(key);
        if (!node) return false;
        if (_spare.size() < _kept) _spare.push_back(std::move(node));
        return true;
    }

private:
    template <class Result>
    bool settle(Result result) {
        if (!result.inserted) _spare.push_back(std::move(result.node));
        return result.inserted;
    }

    size_t _kept;
    std::vector<Node> _spare;
};
