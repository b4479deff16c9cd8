/*
 * Gestures and the wheel change only a target scale and position; update() copies both to the node
 * each frame. Zooms and pans end in setScroll(), which limits the scale first and then clamps the
 * position for that new scale. The touch handlers step between idle, one finger and two fingers,
 * and return a flag that stays set from the moment a gesture counts as a scroll until the next one
 * begins.
 */
#include "scenes/Scroller.h"

#include <algorithm>

#include "engine/Director.h"

Scroller::~Scroller() {
    // The wheel callback captures this object, so it must not outlive it. The listener is null if
    // init() never ran.
    if (mouse) bw::Director::instance().getEventDispatcher().removeEventListener(mouse.get());
}

bool Scroller::init() {
    scale = getScale();
    scrollPosition = getPosition();
    mouse = bw::EventListenerMouse::create();
    // The engine's wheel location is already in design coordinates with y up.
    mouse->onMouseScroll = [this](bw::EventMouse* e) {
        setScroll(getScale() + e->getWheelAmount() * kWheelStep, inParent(e->getLocation()));
    };
    bw::Director::instance().getEventDispatcher().addEventListenerWithSceneGraphPriority(mouse.get(), this);
    return true;
}

void Scroller::setVisibled(const bw::Size& size) {
    visible = size;
    setContentSize(size);
}

bw::Vec2 Scroller::inParent(const bw::Vec2& world) const {
    return getParent() ? getParent()->convertToNodeSpace(world) : world;
}

float Scroller::fitScale(float s) const {
    // An axis without content sets no lower bound (rather than dividing by zero).
    float lower = s;
    // A window 800 wide over content 1000 wide needs at least 0.8. The stricter axis wins, and the
    // maximum, applied last, overrides both.
    if (content.width > 0) lower = std::max(lower, visible.width / content.width);
    if (content.height > 0) lower = std::max(lower, visible.height / content.height);
    return std::min(maxScale, lower);
}

bw::Vec2 Scroller::fitPositionAt(const bw::Vec2& p, float k) const {
    // With a window of 800 and scaled content of 1000 the range is -200 to 0. Content smaller than
    // the window gives a positive low bound, and the result is 0.
    auto clamp = [](float v, float low) { return std::min(std::max(v, low), 0.0f); };
    return {clamp(p.x, visible.width - k * content.width), clamp(p.y, visible.height - k * content.height)};
}

void Scroller::setScroll(float s, const bw::Vec2& point) {
    const float next = fitScale(s);
    // A zero scale has no ratio to zoom by: the position is only clamped.
    const float ratio = scale > 0 ? next / scale : 1.0f;
    // Keeps the content under the point in place: going from scale 1 to 2 around 300, position
    // -100 becomes -500, and content coordinate 400 stays there unless the clamp shifts it.
    const bw::Vec2 position = (scrollPosition - point) * ratio + point;
    scrollPosition = fitPositionAt(position, next);
    scale = next;
}

void Scroller::releaseTouches() {
    touch1 = nullptr;
    touch2 = nullptr;
}

bool Scroller::touchesBegan(const std::vector<bw::Touch*>& touches) {
    for (bw::Touch* touch : touches) {
        if (!touch) continue;
        if (state == kIdle) {
            if (!touch1) {
                touch1 = touch;
                start1 = touch->getLocation();
            } else {
                touch2 = touch;
                start2 = touch->getLocation();
            }
            state = kOneFinger;
            gestureStart = scrollPosition;
            // Reset only by the first finger, so a pinch that goes on as a pan still counts as a
            // scroll.
            scrolled = false;
        } else if (state == kOneFinger) {
            (touch1 ? touch2 : touch1) = touch;
            start1 = touch1->getLocation();
            start2 = touch2->getLocation();
            lastDistance = startDistance = start1.distance(start2);
            state = kTwoFingers;
        }
    }
    return scrolled;
}

bool Scroller::touchesMoved(const std::vector<bw::Touch*>& touches) {
    if (state == kOneFinger) {
        bw::Touch* finger = tracked();
        // A batch without the tracked finger must not apply its last delta again.
        if (finger && std::find(touches.begin(), touches.end(), finger) != touches.end()) {
            scrollPosition = scrollPosition + finger->getDelta();
            setScroll(scale, scrollPosition);
            // Measured after clamping, so pushing against an edge does not count as movement.
            if (scrollPosition.distance(gestureStart) > kTapLimit) scrolled = true;
        }
    } else if (state == kTwoFingers && touch1 && touch2) {
        const bw::Vec2 a = touch1->getLocation(), b = touch2->getLocation();
        const bw::Vec2 centre = inParent((a + b) * 0.5f);
        const float d = a.distance(b);
        // Fingers that met give no ratio: the zoom waits for them to part again.
        if (lastDistance > 0) setScroll(scale * d / lastDistance, centre);
        // Each step zooms by the change since the last one: distances 100, 150, 300 give 1.5, then
        // 2.
        lastDistance = d;
        if (std::abs(startDistance - d) > kTapLimit) scrolled = true;
    }
    return scrolled;
}

bool Scroller::touchesEnded(const std::vector<bw::Touch*>& touches) {
    for (bw::Touch* touch : touches) {
        if (!touch) continue;
        if (state == kOneFinger) {
            releaseTouches();
            state = kIdle;
        } else if (state == kTwoFingers) {
            auto same = [touch](const IntrusivePtr<bw::Touch>& t) {
                return t && (t.get() == touch || t->getId() == touch->getId());
            };
            if (same(touch1)) {
                touch1 = nullptr;
            } else if (same(touch2)) {
                touch2 = nullptr;
            } else {
                // Lifting an untracked extra finger leaves the pinch running.
                continue;
            }
            state = kOneFinger;
        }
    }
    return scrolled;
}

void Scroller::touchesCancelled(const std::vector<bw::Touch*>&) {
    state = kIdle;
    releaseTouches();
}

void Scroller::update(float) {
    setPosition(scrollPosition);
    setScale(scale);
}

void Scroller::onEnter() {
    bw::Layer::onEnter();
    // A clean-up on an earlier removal dropped the wheel listener.
    if (mouse && !mouse->isRegistered())
        bw::Director::instance().getEventDispatcher().addEventListenerWithSceneGraphPriority(mouse.get(), this);
    scheduleUpdate();
    // Fits the targets again, as the sizes may have changed since init().
    setScroll(scale, scrollPosition);
    state = kIdle;
}

void Scroller::onExit() {
    bw::Layer::onExit();
    state = kIdle;
    releaseTouches();
}
