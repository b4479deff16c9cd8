/*
 * Holds the running scene, the scheduler and action manager that advance it, and the mapping
 * between window frame and design coordinates. Scene calls such as pushScene and replaceScene only
 * edit the stack and note a pending scene; step makes the switch through applyPendingScene before
 * it advances time, so a change asked for during an update waits for the next step. drawScene then
 * visits whichever scene is running.
 */
#include "engine/Director.h"

#include <algorithm>

#include "engine/Renderer.h"

namespace bw {

Director& Director::instance() {
    // Never destroyed: nodes held by other process-wide objects may be released at exit
    // and still reach the scheduler.
    static Director* director = new Director();
    return *director;
}

Director::Director()
    : _scheduler(std::make_unique<Scheduler>()),
      _actionManager(std::make_unique<ActionManager>()),
      _eventDispatcher(std::make_unique<EventDispatcher>()) {
    // The action manager runs before every other per-frame update.
    _scheduler->scheduleUpdate(allocateTargetId(), Scheduler::PRIORITY_SYSTEM, false,
                               [this](float dt) { _actionManager->update(dt); });
}

void Director::setActionManager(std::unique_ptr<ActionManager> m) {
    // The update registered in the constructor reads _actionManager on each call, so a replacement
    // is driven without registering again. Null is ignored because that update uses the pointer
    // unchecked.
    if (m) _actionManager = std::move(m);
}

void Director::setEventDispatcher(std::unique_ptr<EventDispatcher> d) {
    if (d) _eventDispatcher = std::move(d);
}

void Director::runWithScene(Scene* scene) {
    if (!scene || _runningScene) return;
    pushScene(scene);
}

void Director::pushScene(Scene* scene) {
    if (!scene) return;
    // The covered scene stays on the stack, so it gets onExit but no cleanup and can be entered
    // again after a pop.
    _sendCleanupToScene = false;
    _stack.emplace_back(scene);
    _nextScene = scene;
}

void Director::popScene() {
    if (_stack.empty()) return;
    _stack.pop_back();
    // Popping the last scene stops further steps; the running scene is kept until reset calls its
    // onExit and cleanup.
    if (_stack.empty()) {
        end();
        return;
    }
    _sendCleanupToScene = true;
    _nextScene = _stack.back();
}

void Director::popToRootScene() {
    if (_stack.size() <= 1) return;
    _stack.resize(1);
    _sendCleanupToScene = true;
    _nextScene = _stack.back();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    if (_stack.empty()) {
        runWithScene(scene);
        return;
    }
    _sendCleanupToScene = true;
    _stack.back() = scene;
    _nextScene = scene;
}

void Director::applyPendingScene() {
    if (!_nextScene) return;
    IntrusivePtr<Scene> next = _nextScene;
    // Cleared before the hooks run, so a scene change requested inside onExit or onEnter survives
    // for the next step.
    _nextScene.reset();
    if (next == _runningScene) return;
    IntrusivePtr<Scene> old = _runningScene;
    if (old) {
        old->onExit();
        if (_sendCleanupToScene) old->cleanup();
    }
    _runningScene = next;
    next->onEnter();
}

void Director::setFrameSize(const Size& frame) {
    if (frame.width > 0 && frame.height > 0) _frameSize = frame;
}

void Director::setDesignResolutionSize(float width, float height) {
    if (width > 0 && height > 0) _designSize = Size(width, height);
}

void Director::initDesignResolutionForFrame() {
    float h = 768.0f;
    // The width follows the frame's shape up to a cap: a 1024 x 768 frame gives 1024, while 2560 x
    // 1080 would give about 1820 and is held at 1366.
    float w = std::min(h * _frameSize.width / _frameSize.height, 1366.0f);
    setDesignResolutionSize(w, h);
}

float Director::getFrameScale() const {
    // The smaller ratio makes the whole design area fit. For a 1024 x 768 design in a 1920 x 1080
    // frame the ratios are 1.875 and 1.40625, so the viewport is 1440 x 1080 with 240 left over on
    // each side.
    return std::min(_frameSize.width / _designSize.width, _frameSize.height / _designSize.height);
}

Rect Director::getViewportInFrame() const {
    float s = getFrameScale();
    float w = _designSize.width * s, h = _designSize.height * s;
    return Rect((_frameSize.width - w) / 2, (_frameSize.height - h) / 2, w, h);
}

Vec2 Director::convertFrameToDesign(const Vec2& p) const {
    Rect vp = getViewportInFrame();
    float s = getFrameScale();
    // Frame y grows downwards and design y upwards, hence the flip: in a 1920 x 1080 frame with a
    // 1024 x 768 design, frame point (240, 0) maps to (0, 768).
    return {(p.x - vp.origin.x) / s, _designSize.height - (p.y - vp.origin.y) / s};
}

Vec2 Director::convertDesignToFrame(const Vec2& p) const {
    Rect vp = getViewportInFrame();
    float s = getFrameScale();
    return {vp.origin.x + p.x * s, vp.origin.y + (_designSize.height - p.y) * s};
}

void Director::step(float dt) {
    if (_ended || !_animating) return;
    applyPendingScene();
    _lastDt = dt;
    _scheduler->update(dt);
    ++_frames;
}

void Director::drawScene(Renderer& renderer) {
    renderer.beginFrame();
    if (_runningScene) _runningScene->visit(renderer, AffineTransform::identity());
    renderer.endFrame();
}

void Director::end() {
    _ended = true;
}

void Director::reset() {
    // This handle keeps the scene alive for its hooks after the members are cleared.
    IntrusivePtr<Scene> running = _runningScene;
    _runningScene.reset();
    _nextScene.reset();
    if (running) {
        running->onExit();
        running->cleanup();
    }
    for (auto& s : _stack) s->cleanup();
    _stack.clear();
    running.reset();
    // Done after the scene hooks, so actions started by those hooks are removed too.
    _actionManager->removeAllActions();
    // Fixed-priority listeners and fingers still down belong to the old state too.
    _eventDispatcher->clear();
    _scheduler->setTimeScale(1.0f);
    _ended = false;
    _animating = true;
    _frames = 0;
}

}  // namespace bw
