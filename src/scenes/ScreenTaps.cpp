/*
 * Feeds made-up touches into the director's event dispatcher, one finger and one point per call,
 * and works out where a node sits and whether it shows. tapScreenAt itself tests no visibility.
 */
#include "scenes/ScreenTaps.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Node.h"

namespace {
// Far above the ids a window's mouse and touch screen give.
int nextFinger = 1000;

bw::EventDispatcher& input() { return bw::Director::instance().getEventDispatcher(); }
}  // namespace

bool shownOnScreen(const bw::Node* node) {
    // The climb ends past the root, so a null node counts as shown.
    for (; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

bw::Vec2 centreOnScreen(const bw::Node& node) {
    // An 80 by 40 node gives (40, 20) in its own space.
    const bw::Size s = node.getContentSize();
    return node.convertToWorldSpace({s.width / 2, s.height / 2});
}

int freshFinger() { return nextFinger++; }

void fingerDownAt(int finger, const bw::Vec2& point) { input().injectTouchesBegan({{finger, point}}); }
void fingerMoveTo(int finger, const bw::Vec2& point) { input().injectTouchesMoved({{finger, point}}); }
void fingerUpAt(int finger, const bw::Vec2& point) { input().injectTouchesEnded({{finger, point}}); }

void tapScreenAt(const bw::Vec2& point) {
    const int finger = freshFinger();
    fingerDownAt(finger, point);
    fingerUpAt(finger, point);
}
