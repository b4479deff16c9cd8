#include "battle/UnitDesant.h"

#include <algorithm>
#include <cmath>

#include "battle/Mover.h"
#include "battle/RouteGeometry.h"

namespace {

bool holds(const std::vector<IntrusivePtr<Unit>>& list, const Unit* unit) {
    return std::any_of(list.begin(), list.end(), [unit](const IntrusivePtr<Unit>& u) { return u.get() == unit; });
}

bool isLive(const Unit* unit) { return unit->getCurrentHealth() > 0 && !unit->getMoveFinished(); }

}  // namespace

IntrusivePtr<UnitDesant> UnitDesant::create(const std::string& directory, const std::string& file) {
    auto unit = make_intrusive<UnitDesant>();
    if (!unit->init(directory, file)) return nullptr;
    return unit;
}

void UnitDesant::update(float dt) {
    IntrusivePtr<Unit> keepAlive(this);
    MachineUnit::update(dt);
    getEffect().update(dt);
    applyVelocityRate(dt);
    applyTimedDamage(dt);
}

bool UnitDesant::checkTargetByRadius(const Unit* target) const {
    return target && checkRadiusByEllipse(_basePosition, target->getPosition(), getRadius());
}

bool UnitDesant::isInState(int state) const {
    const FiniteState::State* current = current_state();
    return current && current->get_name() == state;
}

bool UnitDesant::isInFightingPosition() const {
    if (_heldTargets.empty() || !_heldTargets.front()) return false;
    const Unit* target = _heldTargets.front().get();
    const bw::Vec2 offset = getPosition() - target->getPosition();
    if (offset.length() > _engageDistance) return false;
    float angle = Mover::getDirectionByVector(offset);
    while (angle < 0) angle += 360.0f;
    while (angle >= 360.0f) angle -= 360.0f;
    return angle <= kFightingAngle || angle >= 360.0f - kFightingAngle;
}

void UnitDesant::letGo(Unit* creep) {
    if (!creep) return;
    IntrusivePtr<Unit> keep(creep);
    creep->capture_targets({});
    creep->move();
}

void UnitDesant::letGoOfAll() {
    std::vector<IntrusivePtr<Unit>> held;
    held.swap(_heldTargets);
    for (const IntrusivePtr<Unit>& creep : held)
        if (creep && isLive(creep.get())) letGo(creep.get());
}

void UnitDesant::walkTo(const bw::Vec2& point) {
    getMover().setRoute({RoutePoint(getPosition()), RoutePoint(point)});
    move();
}

void UnitDesant::capture_targets(const std::vector<IntrusivePtr<Unit>>& candidates) {
    IntrusivePtr<Unit> keepAlive(this);

    // Creeps that are gone, dying or no longer offered are dropped. A live one among them
    // was stopped by this guard and would stand there for ever: it is sent on its way.
    std::vector<IntrusivePtr<Unit>> dropped;  // allocates only when something is dropped
    std::erase_if(_heldTargets, [&](const IntrusivePtr<Unit>& creep) {
        if (creep && isLive(creep.get()) && holds(candidates, creep.get())) return false;
        if (creep && isLive(creep.get())) dropped.push_back(creep);
        return true;
    });

    // Capped at max targets: the board offers up to that many beside the one this guard
    // already fights, and holding more would freeze creeps it never engages.
    const size_t limit = static_cast<size_t>(std::max(0, getMaxTargets()));
    for (const IntrusivePtr<Unit>& candidate : candidates) {
        if (_heldTargets.size() >= limit) break;
        if (!candidate || holds(_heldTargets, candidate.get())) continue;
        _heldTargets.push_back(candidate);
    }

    for (const IntrusivePtr<Unit>& creep : dropped) letGo(creep.get());

    // By index and by handle: stopping a creep runs its events, which may change the list.
    for (size_t i = 0; i < _heldTargets.size(); ++i) {
        const IntrusivePtr<Unit> creep = _heldTargets[i];
        creep->stop();
    }

    if (_heldTargets.empty()) {
        Unit::capture_targets({});
        // A dead guard stays where it fell.
        if (!(getCurrentHealth() > 0)) return;
        if (getPosition().distance(_basePosition) <= kAtPost || isInState(state_move)) return;
        walkTo(_basePosition);
        return;
    }
    if (isInState(state_move) || isInFightingPosition()) {
        _fightList.assign(1, _heldTargets.front());
        Unit::capture_targets(_fightList);
        _fightList.clear();
        return;
    }
    walkTo(_heldTargets.front()->getPosition() + bw::Vec2(_engageDistance - 1.0f, 0));
}

void UnitDesant::on_die() {
    IntrusivePtr<Unit> keepAlive(this);
    Unit::on_die();
    letGoOfAll();
}

void UnitDesant::on_move() {
    Unit::on_move();
    if (getMover().getRoute().empty()) stop();
}

void UnitDesant::clear() {
    _heldTargets.clear();
    _fightList.clear();
    Unit::clear();
}
