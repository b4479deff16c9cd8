/*
 * Runs the life that the effects share: the engine's scheduler calls tick() every frame until
 * finish() takes the node out of its registry, the scheduler and its parent. The scheduler entry
 * is keyed by the node's id. Effects with an atlas picture load its frames once with showPicture()
 * and step them from their own tick().
 */
#include "battlescreen/ShootsEffectNode.h"

#include <algorithm>
#include <set>
#include <string>

#include "engine/Director.h"
#include "media/ImageManager.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"

namespace {

bw::Scheduler& scheduler() { return bw::Director::instance().getScheduler(); }

}  // namespace

ShootsEffectNode::~ShootsEffectNode() {
    // The scheduled callback holds a plain `this`, so an effect destroyed without finish() has to
    // remove its entry here.
    if (_ticking) scheduler().unscheduleUpdate(id());
}

void ShootsEffectNode::startTicking() {
    // A finished effect cannot be started again, and a second call adds no second entry.
    if (_ticking || _finished) return;
    _ticking = true;
    scheduler().scheduleUpdate(id(), 0, false, [this](float dt) {
        // An effect nobody adopted, or whose parent was cleared away, has nothing to show.
        if (!getParent()) {
            finish();
            return;
        }
        tick(dt);
    });
}

void ShootsEffectNode::finish() {
    if (_finished) return;
    // Set before anything else, so a nested call returns at once.
    _finished = true;
    const IntrusivePtr<bw::Node> keep(this);  // removal may drop the last other reference
    unregister();
    if (_ticking) {
        scheduler().unscheduleUpdate(id());
        _ticking = false;
    }
    _source = nullptr;
    _target = nullptr;
    if (getParent()) removeFromParent();
}

void ShootsEffectNode::showPicture(const std::string& stem, int frames, float frameTime) {
    _frameTime = std::max(0.01f, frameTime);
    _pictureFrames.clear();
    for (int k = 1; k <= frames; ++k) {
        IntrusivePtr<bw::SpriteFrame> frame = shootsEffectFrame(stem + "_" + std::to_string(k) + ".png");
        // Numbering must be unbroken: with _1, _2 and _4 present, only the first two are shown.
        if (!frame) break;
        _pictureFrames.push_back(frame);
    }
    if (_pictureFrames.empty()) return;
    _picture = bw::Sprite::createWithSpriteFrame(_pictureFrames.front().get());
    if (_picture) addChild(_picture.get(), 1);
}

void ShootsEffectNode::animatePicture(float dt) {
    if (!_picture || _pictureFrames.size() < 2) return;
    _frameClock += dt;
    if (_frameClock < _frameTime) return;
    // Keeps the remainder, and steps at most one picture per tick: at 0.08 s per picture, a 0.1 s
    // frame leaves 0.02 s on the clock.
    _frameClock -= _frameTime;
    _frame = (_frame + 1) % _pictureFrames.size();
    _picture->setSpriteFrame(_pictureFrames[_frame].get());
}

IntrusivePtr<bw::SpriteFrame> shootsEffectFrame(const std::string& frameName) {
    if (IntrusivePtr<bw::SpriteFrame> frame = ImageManager::shared().spriteFrame("images::" + frameName)) return frame;
    if (bw::SpriteFrame* frame = bw::SpriteFrameCache::instance().getSpriteFrameByName(frameName)) return frame;
    static std::set<std::string> reported;
    if (reported.insert(frameName).second) bw::logf("ShootsEffects: missing picture [%s]", frameName.c_str());
    return nullptr;
}
