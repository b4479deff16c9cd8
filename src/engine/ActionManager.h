#pragma once
// Runs the timed actions of every node; driven by the scheduler once per frame (with
// the time-scaled frame time), before every other per-frame update.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/Action.h"

namespace bw {

class Node;

class ActionManager {
public:
    ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;
    virtual ~ActionManager();

    // Starts `action` on `target` at once; it is stepped from the next update on. A
    // target that is not running (or has been paused) starts paused. An action that is
    // already running somewhere is refused (logged).
    void addAction(Action* action, Node* target, bool paused);

    // Removal is safe at any time, also from inside an action's own step or callback:
    // the stepping action finishes the call, skips the rest of its step and is stopped
    // right after it.
    void removeAction(Action* action);
    // The first action with the tag (one copy only).
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();

    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    // Number of targets that have actions (for diagnostics and tests).
    size_t getTargetCount() const { return _byId.size(); }

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    // Steps every action of every unpaused target once; actions added during this call
    // wait for the next one. Each target is held alive while its actions run.
    void update(float dt);

private:
    struct Slot {
        IntrusivePtr<Action> action;  // empty once removed (compacted after the walk)
        uint64_t addedInPass;
    };
    struct Record {
        uint32_t id;
        Node* target;  // never owned; the node's destructor removes its record
        std::vector<Slot> slots;
        size_t live = 0;
        bool paused = false;
        bool dead = false;  // no longer in _byId; dropped at the next compaction
        bool hasHoles = false;
    };

    Record* find(const Node* target) const;
    // Takes the action at `index` out; stops it unless it is the one stepping now.
    void removeSlot(Record& r, size_t index);
    void dropIfEmpty(Record& r);
    void compact();

    std::vector<std::unique_ptr<Record>> _records;  // in order of arrival
    std::unordered_map<uint32_t, Record*> _byId;
    std::unordered_set<uint32_t> _pausedIds;  // paused by the node even while it had no actions
    uint64_t _pass = 0;
    bool _updating = false;
    bool _needsCompact = false;
    Action* _stepping = nullptr;  // the action whose step is running now
    bool _steppingRemoved = false;
};

}  // namespace bw
