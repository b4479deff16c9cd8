#pragma once
// A melee guard with a post: it walks out to creeps that come near its post, holds them
// still while it fights them, lets them go when it drops them or dies, and walks back to
// its post when none is left. The hero is one.
#include <string>
#include <vector>

#include "battle/Unit.h"
#include "engine/Geometry.h"

class UnitDesant : public Unit {
public:
    // How close to its post a guard with nothing to do must be to stay put.
    static constexpr float kAtPost = 10.0f;
    // The guard fights from the creep's right, within this many degrees of it.
    static constexpr float kFightingAngle = 30.0f;

    static IntrusivePtr<UnitDesant> create(const std::string& directory, const std::string& file);

    // The machine, the record's countdown, the slow-downs and the damage over time; a
    // guard neither turns towards its targets nor runs skills.
    void update(float dt) override;

    // The range is measured from the post, not from where the guard stands.
    bool checkTargetByRadius(const Unit* target) const override;
    // The board's candidates for this frame: holds up to max-targets of them, stops the
    // held ones, and either fights the first, walks up beside it, or walks back home.
    void capture_targets(const std::vector<IntrusivePtr<Unit>>& candidates) override;
    // The unit's death, then every held creep walks on.
    void on_die() override;
    // Sent walking with nowhere to walk (a machine hook that sends "move" on its own), the
    // guard stands: a walk that never ends would keep it from fighting for ever.
    void on_move() override;
    void clear() override;

    virtual const bw::Vec2& getBasePosition() const { return _basePosition; }
    virtual void setBasePosition(const bw::Vec2& position) { _basePosition = position; }
    float getEngageDistance() const { return _engageDistance; }
    void setEngageDistance(float distance) { _engageDistance = distance; }
    const std::vector<IntrusivePtr<Unit>>& getHeldTargets() const { return _heldTargets; }

    // Close enough to the first held creep and on its right.
    bool isInFightingPosition() const;

protected:
    bool isInState(int state) const;
    // Lets a creep go: no targets, and on its way.
    static void letGo(Unit* creep);
    void letGoOfAll();

private:
    void walkTo(const bw::Vec2& point);

    float _engageDistance = 60.0f;
    std::vector<IntrusivePtr<Unit>> _heldTargets;
    bw::Vec2 _basePosition;
    // The one-target list handed on every frame, kept to spare the allocation.
    std::vector<IntrusivePtr<Unit>> _fightList;
};
