#pragma once
// The pan-and-zoom area under a map: its owner forwards touch batches, one finger pans,
// two fingers pinch, the wheel zooms around the pointer, and the content always covers
// the window. Each batch reports whether the gesture has become a scroll (not a tap).
#include <vector>

#include "engine/EventListener.h"
#include "core/IntrusivePtr.h"
#include "engine/Node.h"
#include "engine/Touch.h"

class Scroller : public bw::Layer {
public:
    // A gesture moving or pinching farther than this is a scroll, not a tap.
    static constexpr float kTapLimit = 50;
    // Scale change per wheel notch.
    static constexpr float kWheelStep = 0.2f;

    enum GestureState { kIdle = 0, kOneFinger = 1, kTwoFingers = 2 };

    Scroller() = default;
    ~Scroller() override;
    bool init();

    void setContent(const bw::Size& size) { content = size; }
    // The window through which the content is seen (also the node's content size).
    void setVisibled(const bw::Size& size);
    void setMaxScale(float scale) { maxScale = scale; }
    float getMaxScale() const { return maxScale; }
    const bw::Vec2& getScrollPosition() const { return scrollPosition; }
    void setScrollPosition(const bw::Vec2& position) { scrollPosition = position; }
    float getTargetScale() const { return scale; }
    int getState() const { return state; }

    bool touchesBegan(const std::vector<bw::Touch*>& touches);
    bool touchesMoved(const std::vector<bw::Touch*>& touches);
    bool touchesEnded(const std::vector<bw::Touch*>& touches);
    void touchesCancelled(const std::vector<bw::Touch*>& touches);

    // Zooms to `s` (limited) around `point` (parent coordinates).
    void setScroll(float s, const bw::Vec2& point);
    // Clamped at the node's current scale.
    bw::Vec2 fitPosition(const bw::Vec2& p) const { return fitPositionAt(p, getScale()); }
    float fitScale(float s) const;

    void update(float dt) override;
    void onEnter() override;
    void onExit() override;

private:
    bw::Vec2 fitPositionAt(const bw::Vec2& p, float k) const;
    void releaseTouches();
    bw::Touch* tracked() const { return touch1 ? touch1.get() : touch2.get(); }
    bw::Vec2 inParent(const bw::Vec2& world) const;

    int state = kIdle;
    bool scrolled = false;
    IntrusivePtr<bw::Touch> touch1, touch2;
    bw::Vec2 start1, start2;
    float lastDistance = 0, startDistance = 0;
    bw::Size visible, content;
    float maxScale = 2.0f;
    bw::Vec2 gestureStart;
    bw::Vec2 scrollPosition;
    float scale = 1.0f;
    IntrusivePtr<bw::EventListenerMouse> mouse;
};
