#pragma once
// Base of every shot and burn effect: a node that ticks on the engine's scheduler (so it
// also lives on a headless board, whose objects are never "running") until it removes
// itself. Units are held by handle and dropped as soon as they leave the board, so an
// effect never points at a unit the board has let go of.
#include <string>
#include <vector>

#include "battle/Unit.h"
#include "core/IntrusivePtr.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"

class ShootsEffectNode : public bw::Node {
public:
    ~ShootsEffectNode() override;

    // Removes the effect: leaves its registry, stops ticking, lets its units go and leaves
    // its parent. Safe to call more than once and from inside tick().
    void finish();
    bool isFinished() const { return _finished; }

protected:
    // Starts the per-frame tick; called at the end of each kind's set-up.
    void startTicking();
    // One frame of the effect's own time.
    virtual void tick(float dt) = 0;
    // Leaves the kind's no-stacking registry (if it has one).
    virtual void unregister() {}

    // A unit is gone for an effect once it has no parent: the board takes units it lets
    // go off the scene.
    static bool hasLeft(const IntrusivePtr<Unit>& unit) { return !unit || !unit->getParent(); }

    // Shows the atlas frames `stem`_1.png … `stem`_`frames`.png in a loop, one per
    // `frameTime`; kinds advance it from tick() with animatePicture.
    void showPicture(const std::string& stem, int frames, float frameTime);
    void animatePicture(float dt);

    IntrusivePtr<Unit> _source;
    IntrusivePtr<Unit> _target;

private:
    bool _ticking = false;
    bool _finished = false;
    IntrusivePtr<bw::Sprite> _picture;
    std::vector<IntrusivePtr<bw::SpriteFrame>> _pictureFrames;
    size_t _frame = 0;
    float _frameTime = 0.1f, _frameClock = 0;
};

// A frame of the game's "images" atlas (or of the engine's frame cache) by frame name, or
// null with one log line per missing name; the effect then runs with its particles alone.
IntrusivePtr<bw::SpriteFrame> shootsEffectFrame(const std::string& frameName);
