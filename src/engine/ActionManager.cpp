/*
 * Keeps one record per target node, found by node id, and steps the actions in it once per
 * update(). Removing an action only empties its slot, and a record without actions is marked dead;
 * compact() erases both later, outside the walk. This lets an action add, remove or pause anything
 * while it is being stepped. The live count of a record must match its filled slots, since it
 * decides when the record is dropped.
 */
#include "engine/ActionManager.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Node.h"

namespace bw {

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() { removeAllActions(); }

// Dead records are no longer in _byId, so they are not found here. A node that gets a new action
// after its record died receives a fresh record, even while the dead one still waits in _records.
ActionManager::Record* ActionManager::find(const Node* target) const {
    if (!target) return nullptr;
    auto it = _byId.find(target->id());
    return it == _byId.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    if (action->getTarget()) {
        logf("ActionManager: action [%u] is already running; not started again", action->id());
        return;
    }
    Record* r = find(target);
    if (!r) {
        auto rec = std::make_unique<Record>();
        rec->id = target->id();
        rec->target = target;
        // The paused argument counts only when the record is created; a target that already has
        // one keeps its current state.
        rec->paused = paused || _pausedIds.count(rec->id) != 0;
        r = rec.get();
        _records.push_back(std::move(rec));
        _byId[r->id] = r;
    }
    // Stamped with the running pass, so an action added during update() waits for the next.
    r->slots.push_back(Slot{IntrusivePtr<Action>(action), _pass});
    ++r->live;
    // Called last, with the slot and count already in place, so code run by the start can find or
    // remove this action.
    action->startWithTarget(target);
}

void ActionManager::removeSlot(Record& r, size_t index) {
    // The local reference keeps the action alive through the stop() or cancel() below. The slot is
    // emptied and the count lowered before those calls, so anything they trigger sees the action
    // as gone.
    IntrusivePtr<Action> action = std::move(r.slots[index].action);
    if (!action) return;
    r.slots[index].action.reset();
    --r.live;
    // Slots stay where they are until the next compaction, so walks by index stay valid.
    r.hasHoles = true;
    _needsCompact = true;
    if (action.get() == _stepping) {
        // Its step is still on the stack: let it unwind first, update() stops it after.
        _steppingRemoved = true;
        action->cancel();
    } else {
        action->stop();
    }
}

void ActionManager::dropIfEmpty(Record& r) {
    if (r.dead || r.live > 0) return;
    r.dead = true;
    // The node may be destroyed before the record is erased, so the pointer is cleared now.
    r.target = nullptr;
    _byId.erase(r.id);
    _needsCompact = true;
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    // An action without a target has no record, so removing it does nothing.
    Record* r = find(action->getTarget());
    if (!r) return;
    for (size_t i = 0; i < r->slots.size(); ++i) {
        if (r->slots[i].action.get() == action) {
            // This may release the last reference to the action, so the pointer must not be used
            // afterwards.
            removeSlot(*r, i);
            break;
        }
    }
    dropIfEmpty(*r);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (tag == Action::INVALID_TAG) return;
    Record* r = find(target);
    if (!r) return;
    for (size_t i = 0; i < r->slots.size(); ++i) {
        const auto& a = r->slots[i].action;
        if (a && a->getTag() == tag) {
            removeSlot(*r, i);
            break;
        }
    }
    dropIfEmpty(*r);
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    if (tag == Action::INVALID_TAG) return;
    Record* r = find(target);
    if (!r) return;
    // The count is fixed up front, so actions that a stop() adds to this record are left running.
    // Indices hold because removal does not shift slots.
    const size_t count = r->slots.size();
    for (size_t i = 0; i < count; ++i) {
        const auto& a = r->slots[i].action;
        if (a && a->getTag() == tag) removeSlot(*r, i);
    }
    dropIfEmpty(*r);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    if (!target) return;
    // A node that is not running starts its actions paused anyway; forgetting its mark
    // here keeps the set from growing with every node ever removed.
    if (!target->isRunning()) _pausedIds.erase(target->id());
    Record* r = find(target);
    if (!r) return;
    const size_t count = r->slots.size();
    for (size_t i = 0; i < count; ++i) removeSlot(*r, i);
    dropIfEmpty(*r);
}

void ActionManager::removeAllActions() {
    for (size_t i = 0; i < _records.size(); ++i) {
        Record* r = _records[i].get();
        if (r->dead) continue;
        const size_t count = r->slots.size();
        for (size_t j = 0; j < count; ++j) removeSlot(*r, j);
        dropIfEmpty(*r);
    }
    // During an update the walk still relies on the indices, so update() compacts once it has
    // finished.
    if (!_updating) compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (tag == Action::INVALID_TAG) return nullptr;
    Record* r = find(target);
    if (!r) return nullptr;
    for (const auto& s : r->slots)
        if (s.action && s.action->getTag() == tag) return s.action.get();
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Record* r = find(target);
    // slots.size() would also count the holes left by removed actions.
    return r ? r->live : 0;
}

void ActionManager::pauseTarget(Node* target) {
    if (!target) return;
    // The id is remembered apart from the record, so the pause outlasts a dropped record and
    // applies to actions added later.
    _pausedIds.insert(target->id());
    if (Record* r = find(target)) r->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (!target) return;
    _pausedIds.erase(target->id());
    if (Record* r = find(target)) r->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    if (!target) return false;
    // The record is asked first because addAction() can start it paused without putting the id in
    // _pausedIds.
    if (Record* r = find(target)) return r->paused;
    return _pausedIds.count(target->id()) != 0;
}

// Shifts slots and frees records, so it must not run while update() is walking them. remove_if
// keeps the order of what remains, and with it the stepping order.
void ActionManager::compact() {
    for (auto& rec : _records) {
        if (rec->dead || !rec->hasHoles) continue;
        auto& s = rec->slots;
        s.erase(std::remove_if(s.begin(), s.end(), [](const Slot& x) { return !x.action; }), s.end());
        rec->hasHoles = false;
    }
    _records.erase(std::remove_if(_records.begin(), _records.end(), [](const auto& rec) { return rec->dead; }),
                   _records.end());
    _needsCompact = false;
}

void ActionManager::update(float dt) {
    if (_updating) return;  // never re-entered from inside an action
    // Written as a negated test because comparisons with NaN are false.
    if (!(dt > 0)) dt = 0;  // negative or NaN frame times would run actions backwards
    if (_needsCompact) compact();
    _updating = true;
    ++_pass;
    // Records and slots are only erased by compact(), outside this walk, so indices and
    // record pointers stay valid whatever the actions do.
    for (size_t i = 0; i < _records.size(); ++i) {
        Record* r = _records[i].get();
        if (r->dead || r->paused || !r->target) continue;
        IntrusivePtr<Node> keepAlive(r->target);
        for (size_t j = 0; j < r->slots.size(); ++j) {
            // Checked again for each slot, since the action stepped before may have paused the
            // target or removed all its actions.
            if (r->dead || r->paused) break;
            // An action added in pass 7 is stamped 7 and skipped for the rest of that pass. One
            // added between passes 7 and 8 is also stamped 7, and both are first stepped in pass
            // 8.
            if (!r->slots[j].action || r->slots[j].addedInPass == _pass) continue;
            // Holds the action through its step even if the step empties its slot.
            IntrusivePtr<Action> action = r->slots[j].action;
            _stepping = action.get();
            _steppingRemoved = false;
            action->step(dt);
            _stepping = nullptr;
            // removeSlot() has already emptied the slot and lowered the count; only the delayed
            // stop() is left to do.
            if (_steppingRemoved) {
                action->stop();
                continue;
            }
            if (action->isDone()) {
                // Emptied before stop(), so a removal made from inside stop() finds no action here
                // and cannot lower the count twice.
                r->slots[j].action.reset();
                --r->live;
                r->hasHoles = true;
                _needsCompact = true;
                action->stop();
            }
        }
        dropIfEmpty(*r);
    }
    _updating = false;
    if (_needsCompact) compact();
}

}  // namespace bw
