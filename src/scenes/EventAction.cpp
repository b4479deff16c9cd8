/*
 * Runs, stops or clears actions on the node that an event resolves to. The prototype is looked up
 * in the owner, while its copy runs on the target, which may be a different node. Run and stop
 * share nothing but a tag computed from the prototype, so a stop also reaches a copy that another
 * event started from the same prototype.
 */
#include "scenes/EventAction.h"

#include "engine/Log.h"
#include "scenes/NodeExt.h"

namespace {

std::string ownerName(NodeExt* owner) {
    bw::Node* node = owner ? owner->as_node_pointer() : nullptr;
    return node ? node->getName() : std::string();
}

}  // namespace

void EventAction::execute(NodeExt* owner) {
    bw::Node* target = getTarget(owner);
    if (!target) {
        bw::logf("EventAction::execute: cannot find target. context: [%s], path: [%s]", ownerName(owner).c_str(),
                 targetPath.c_str());
        return;
    }
    // Dereferencing the owner is valid here: getTarget yields null for a null owner, and that case
    // has already returned.
    IntrusivePtr<bw::Action> prototype = owner->getAction(actionName);
    if (!prototype) {
        bw::logf("EventAction::execute: cannot find action. context: [%s], action name: [%s]",
                 ownerName(owner).c_str(), actionName.c_str());
        return;
    }
    // Copies are tagged with the prototype's identity so that "stop" finds them.
    const int tag = static_cast<int>(prototype->id() & 0x7fffffff);
    // A plain "action" event has an empty state until setParam supplies one, and would end in the
    // log branch below.
    if (state == "run") {
        IntrusivePtr<bw::Action> copy = prototype->clone();
        copy->setTag(tag);
        target->runAction(copy.get());
    } else if (state == "stop") {
        target->stopActionByTag(tag);
    } else {
        bw::logf("EventAction::execute: unknown state [%s] for action [%s]", state.c_str(), actionName.c_str());
    }
}

void EventAction::setParam(const std::string& name, const std::string& value) {
    if (name == "action") {
        actionName = value;
    } else if (name == "state") {
        state = value;
    } else {
        EventBase::setParam(name, value);
    }
}

std::string EventAction::getParam(const std::string& name) {
    if (name == "action") return actionName;
    if (name == "state") return state;
    return EventBase::getParam(name);
}

void EventStopAllAction::execute(NodeExt* owner) {
    if (bw::Node* target = getTarget(owner)) target->stopAllActions();
}
