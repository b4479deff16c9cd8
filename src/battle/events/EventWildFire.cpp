/*
 * Turns the event's action and direction into a call to one of the installed builders, which are
 * shared by all events of this type. Any action other than "shoot" lights a fire at the target;
 * "shoot" picks a builder by direction and also passes it the node found at the parent path.
 */
#include "battle/events/EventWildFire.h"

#include "battle/events/EventParamText.h"
#include "core/NodePath.h"
#include "engine/Node.h"

namespace {

// A function-local static is created on first use, so builders can be installed at any point of
// start-up.
EventWildFire::Builders& builders() {
    static EventWildFire::Builders installed;
    return installed;
}

}  // namespace

// Handing back the old set lets a caller restore it later.
EventWildFire::Builders EventWildFire::setBuilders(Builders next) {
    Builders previous = std::move(builders());
    builders() = std::move(next);
    return previous;
}

bool EventWildFire::hasBuilders() {
    const Builders& b = builders();
    return b.createFire || b.create45 || b.create135 || b.create225 || b.create315;
}

void EventWildFire::setParam(const std::string& name, const std::string& value) {
    if (name == "direction") {
        readEventInt("createwildfire", name, value, _direction);
    } else if (name == "action") {
        _action = value;
    } else if (name == "parent") {
        _parent = value;
    } else {
        EventBase::setParam(name, value);
    }
}

void EventWildFire::execute(NodeExt* owner) {
    bw::Node* target = getTarget(owner);
    if (!target) return;
    const IntrusivePtr<bw::Node> keep(target);
    bw::Node* parentNode = getNodeByPath(target, _parent);
    const Builders& b = builders();
    if (_action != "shoot") {
        if (b.createFire) b.createFire(target);
        return;
    }
    const std::function<void(bw::Node*, bw::Node*)>* build = nullptr;
    switch (_direction) {
        case 45: build = &b.create45; break;
        case 135: build = &b.create135; break;
        case 225: build = &b.create225; break;
        case 315: build = &b.create315; break;
        default: return;  // only the diagonals have a groove
    }
    // A builder that was not installed is an empty std::function, and calling one would throw.
    if (*build) (*build)(target, parentNode);
}
