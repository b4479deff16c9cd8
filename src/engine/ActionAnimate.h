#pragma once
// Frame animation: a sprite shows a list of frames, each for the same time.
#include <vector>

#include "engine/Action.h"
#include "engine/SpriteFrame.h"

namespace bw {

class Animation : public Ref {
public:
    static IntrusivePtr<Animation> create(std::vector<IntrusivePtr<SpriteFrame>> frames, float delayPerFrame);
    // Spreads `seconds` evenly over the frames (no frames: no delay, nothing to divide).
    static IntrusivePtr<Animation> createWithDuration(std::vector<IntrusivePtr<SpriteFrame>> frames, float seconds);

    const std::vector<IntrusivePtr<SpriteFrame>>& getFrames() const { return _frames; }
    size_t getFrameCount() const { return _frames.size(); }
    float getDelayPerFrame() const { return _delay; }
    float getDuration() const { return _delay * static_cast<float>(_frames.size()); }

    Animation(std::vector<IntrusivePtr<SpriteFrame>> frames, float delayPerFrame);

private:
    std::vector<IntrusivePtr<SpriteFrame>> _frames;
    float _delay;
};

// Shows the animation's frames once on a Sprite target, ending on the last frame.
// Other node kinds are left unchanged (the time still passes).
class Animate : public ActionInterval {
public:
    // Null (logged) for a missing animation or one without frames.
    static IntrusivePtr<Animate> create(Animation* animation);
    IntrusivePtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Animation* getAnimation() const { return _animation.get(); }

    explicit Animate(Animation* animation);

private:
    IntrusivePtr<Animation> _animation;
    size_t _shown = 0;
    bool _anyShown = false;
};

}  // namespace bw
