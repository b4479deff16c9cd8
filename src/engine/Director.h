#pragma once
// Owns the scene stack, the scheduler, the action manager and the event dispatcher, and
// drives one frame per step().
#include <memory>
#include <vector>

#include "engine/ActionManager.h"
#include "engine/EventDispatcher.h"
#include "engine/Geometry.h"
#include "engine/Node.h"
#include "engine/Scheduler.h"

namespace bw {

class Renderer;

class Director {
public:
    static Director& instance();

    Scheduler& getScheduler() { return *_scheduler; }
    ActionManager& getActionManager() { return *_actionManager; }
    EventDispatcher& getEventDispatcher() { return *_eventDispatcher; }
    // The engine's subsystems install their full implementations here.
    void setActionManager(std::unique_ptr<ActionManager> m);
    void setEventDispatcher(std::unique_ptr<EventDispatcher> d);

    // Scene stack. Changes take effect at the start of the next step(), so a scene is
    // never torn down while its own callback is running.
    void runWithScene(Scene* scene);
    void pushScene(Scene* scene);
    void popScene();
    void popToRootScene();
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return _runningScene.get(); }
    size_t getSceneStackSize() const { return _stack.size(); }

    // Design resolution with a show-all policy over the device frame.
    void setFrameSize(const Size& frame);
    const Size& getFrameSize() const { return _frameSize; }
    void setDesignResolutionSize(float width, float height);
    const Size& getDesignResolutionSize() const { return _designSize; }
    // Height 768, width min(768·Fw/Fh, 1366) for the current frame size.
    void initDesignResolutionForFrame();
    Size getVisibleSize() const { return _designSize; }
    Vec2 getVisibleOrigin() const { return {0, 0}; }
    // Scale from design units to frame pixels and the letterboxed viewport in the frame.
    float getFrameScale() const;
    Rect getViewportInFrame() const;
    // A frame point (pixels, origin top left, y down) in design coordinates (y up).
    Vec2 convertFrameToDesign(const Vec2& framePoint) const;
    Vec2 convertDesignToFrame(const Vec2& designPoint) const;

    // One frame: apply a pending scene change, then advance the scheduler by dt.
    void step(float dt);
    void drawScene(Renderer& renderer);
    void stopAnimation() { _animating = false; }
    void startAnimation() { _animating = true; }
    bool isAnimating() const { return _animating; }
    void end();
    bool isEnded() const { return _ended; }
    unsigned getTotalFrames() const { return _frames; }
    float getDeltaTime() const { return _lastDt; }

    // Back to a clean state: no scenes, no timers, no actions, no listeners (tests,
    // restarts of the simulator).
    void reset();

private:
    Director();
    void applyPendingScene();

    std::unique_ptr<Scheduler> _scheduler;
    std::unique_ptr<ActionManager> _actionManager;
    std::unique_ptr<EventDispatcher> _eventDispatcher;
    std::vector<IntrusivePtr<Scene>> _stack;
    IntrusivePtr<Scene> _runningScene;
    IntrusivePtr<Scene> _nextScene;
    bool _sendCleanupToScene = false;
    Size _frameSize{1024, 768};
    Size _designSize{1024, 768};
    bool _animating = true;
    bool _ended = false;
    unsigned _frames = 0;
    float _lastDt = 0;
};

}  // namespace bw
