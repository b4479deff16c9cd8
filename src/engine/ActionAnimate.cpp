/*
 * Plays a list of sprite frames by turning action progress into a frame index. The Animation holds
 * the frames and their common delay, and its total duration becomes the length of the Animate that
 * plays it. On each update the index is compared with the last one shown, so the sprite is touched
 * only when the frame changes.
 */
#include "engine/ActionAnimate.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Sprite.h"

namespace bw {

Animation::Animation(std::vector<IntrusivePtr<SpriteFrame>> frames, float delayPerFrame)
    : _frames(std::move(frames)), _delay(delayPerFrame > 0 ? delayPerFrame : 0) {
    _frames.erase(std::remove(_frames.begin(), _frames.end(), nullptr), _frames.end());
}

IntrusivePtr<Animation> Animation::create(std::vector<IntrusivePtr<SpriteFrame>> frames, float delayPerFrame) {
    return make_intrusive<Animation>(std::move(frames), delayPerFrame);
}

IntrusivePtr<Animation> Animation::createWithDuration(std::vector<IntrusivePtr<SpriteFrame>> frames, float seconds) {
    // Counts just the frames the constructor will keep: 1 second over four entries, one of them
    // null, gives three frames of 1/3 second.
    size_t count = static_cast<size_t>(std::count_if(frames.begin(), frames.end(), [](const auto& f) { return bool(f); }));
    float delay = count ? seconds / static_cast<float>(count) : 0;
    return make_intrusive<Animation>(std::move(frames), delay);
}

IntrusivePtr<Animate> Animate::create(Animation* animation) {
    if (!animation) {
        log("Animate: no animation given [null]");
        return nullptr;
    }
    if (animation->getFrameCount() == 0) {
        logf("Animate: animation has [%zu] frames; nothing to show", animation->getFrameCount());
        return nullptr;
    }
    return make_intrusive<Animate>(animation);
}

Animate::Animate(Animation* animation) : ActionInterval(animation->getDuration()), _animation(animation) {}

// The copy shares the same Animation; only the playback state is its own.
IntrusivePtr<Action> Animate::clone() const { return make_intrusive<Animate>(_animation.get()); }

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _anyShown = false;
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(_target);
    const auto& frames = _animation->getFrames();
    if (!sprite || frames.empty()) return;
    const size_t count = frames.size();
    // Equal delays: frame k covers progress [k/count, (k+1)/count).
    size_t index = count - 1;
    // With 4 frames, t = 0.6 gives 2.4 and so frame 2. Negative progress is caught first, since
    // converting it to size_t would be undefined.
    if (t < 1) index = t > 0 ? std::min(static_cast<size_t>(t * static_cast<float>(count)), count - 1) : 0;
    if (_anyShown && index == _shown) return;
    sprite->setSpriteFrame(frames[index].get());
    _shown = index;
    _anyShown = true;
}

}  // namespace bw
