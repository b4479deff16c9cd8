#include "battlescreen/ShootsEffectNode.h"

#include <algorithm>
#include <set>
#include <string>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"

namespace {

bw::Scheduler& scheduler() { return bw::Director::instance().getScheduler(); }

}  // namespace

ShootsEffectNode::~ShootsEffectNode() {
    if (_ticking) scheduler().unscheduleUpdate(id());
}

void ShootsEffectNode::startTicking() {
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
    _stem = stem;
    _frames = std::max(1, frames);
    _frameTime = std::max(0.01f, frameTime);
    _picture = shootsEffectPicture(stem + "_1.png");
    if (_picture) addChild(_picture.get(), 1);
}

void ShootsEffectNode::animatePicture(float dt) {
    if (!_picture || _frames < 2) return;
    _frameClock += dt;
    if (_frameClock < _frameTime) return;
    _frameClock -= _frameTime;
    _frame = _frame % _frames + 1;
    _picture->setSpriteFrame(_stem + "_" + std::to_string(_frame) + ".png");
}

IntrusivePtr<bw::Sprite> shootsEffectPicture(const std::string& frameName) {
    if (bw::SpriteFrame* frame = bw::SpriteFrameCache::instance().getSpriteFrameByName(frameName))
        return bw::Sprite::createWithSpriteFrame(frame);
    static std::set<std::string> reported;
    if (reported.insert(frameName).second) bw::logf("ShootsEffects: missing picture [%s]", frameName.c_str());
    return nullptr;
}
