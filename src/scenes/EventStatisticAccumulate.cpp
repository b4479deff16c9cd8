/*
 * Forwards a configured analytics event to one process-wide receiver. The receiver sits in a
 * function-local static, so it is constructed on first use, whichever of setService and execute
 * comes first.
 */
#include "scenes/EventStatisticAccumulate.h"

#include "core/Convert.h"

namespace {

EventStatisticAccumulate::Service& service() {
    static EventStatisticAccumulate::Service s;
    return s;
}

}  // namespace

void EventStatisticAccumulate::setService(Service s) { service() = std::move(s); }

void EventStatisticAccumulate::execute(NodeExt*) {
    // An empty std::function throws when called, so it is tested first; the target and the owner
    // play no part.
    if (service()) service()(eventName, params, push);
}

void EventStatisticAccumulate::setParam(const std::string& name, const std::string& value) {
    if (name == "event") {
        eventName = value;
    } else if (name == "params") {
        params.parse(value);
    } else if (name == "push") {
        push = strToBool(value);
    } else {
        EventBase::setParam(name, value);
    }
}

std::string EventStatisticAccumulate::getParam(const std::string& name) {
    if (name == "event") return eventName;
    if (name == "params") return params.string();
    if (name == "push") return toStr(push);
    return EventBase::getParam(name);
}
