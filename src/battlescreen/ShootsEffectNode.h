#pragma once
// Base of every shot and burn effect: a node that ticks on the engine's scheduler (so it
// also lives on a headless board, whose objects are never "running") until it removes
// itself. Units are held by handle and dropped as soon as they leave the board, so an
// effect never points at a unit the board has let go of.
#include "battle/Unit.h"
#include "core/IntrusivePtr.h"
#include "engine/Node.h"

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

    IntrusivePtr<Unit> _source;
    IntrusivePtr<Unit> _target;

private:
    bool _ticking = false;
    bool _finished = false;
};

// A picture from the atlas by frame name, or null with one log line per missing name;
// the effect then runs with its particles alone.
IntrusivePtr<bw::Node> shootsEffectPicture(const std::string& frameName);
