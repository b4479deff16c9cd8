/*
 * Creates the listener kinds and keeps, for one-by-one listeners, the list of touches they hold,
 * which the dispatcher consults before passing on later phases.
 */
#include "engine/EventListener.h"

#include <algorithm>

namespace bw {

IntrusivePtr<EventListenerTouchOneByOne> EventListenerTouchOneByOne::create() {
    return make_intrusive<EventListenerTouchOneByOne>();
}

// Matches the touch object's id(), not the finger's getId(). A null touch is never claimed.
bool EventListenerTouchOneByOne::hasClaimed(const Touch* touch) const {
    return touch && std::find(_claimed.begin(), _claimed.end(), touch->id()) != _claimed.end();
}

void EventListenerTouchOneByOne::claim(const Touch* touch) {
    // A repeated claim adds nothing, so unclaim has at most one entry to erase.
    if (!hasClaimed(touch)) _claimed.push_back(touch->id());
}

void EventListenerTouchOneByOne::unclaim(const Touch* touch) {
    auto it = std::find(_claimed.begin(), _claimed.end(), touch->id());
    if (it != _claimed.end()) _claimed.erase(it);
}

IntrusivePtr<EventListenerTouchAllAtOnce> EventListenerTouchAllAtOnce::create() {
    return make_intrusive<EventListenerTouchAllAtOnce>();
}

IntrusivePtr<EventListenerKeyboard> EventListenerKeyboard::create() { return make_intrusive<EventListenerKeyboard>(); }

IntrusivePtr<EventListenerMouse> EventListenerMouse::create() { return make_intrusive<EventListenerMouse>(); }

}  // namespace bw
