#include "battle/Hero.h"

#include <algorithm>

#include "battle/CurrentBattle.h"
#include "battle/GameBoard.h"
#include "battle/XmlAttributes.h"
#include "core/Convert.h"
#include "engine/Log.h"

namespace {

const std::vector<TripleRoute>& noRoutes() {
    static const std::vector<TripleRoute> none;
    return none;
}

}  // namespace

IntrusivePtr<Hero> Hero::create(const std::string& directory, const std::string& file) {
    auto hero = make_intrusive<Hero>();
    if (!hero->init(directory, file)) return nullptr;
    return hero;
}

bool Hero::init(const std::string& directory, const std::string& file) {
    if (!MachineUnit::init()) return false;
    if (!is_exist_event(event_live)) add_event(event_live)->set_string_name("live");
    return UnitDesant::init(directory, file);
}

bool Hero::setProperty(const std::string& name, const std::string& value) {
    if (name == "regeneration") {
        if (value.empty() || isNumberText(value.c_str())) {
            _regeneration = strToFloat(value);
        } else {
            bw::logf("Hero [%s]: malformed number [%s] in property [regeneration], value kept", getName().c_str(),
                     value.c_str());
        }
        Unit::setProperty(name, value);
        return true;
    }
    if (name == "skill") {
        _skill = value;
        return true;
    }
    return UnitDesant::setProperty(name, value);
}

// -- path planning ---------------------------------------------------------------------------

const std::vector<TripleRoute>& Hero::routes() const {
    if (_routesSource) {
        const std::vector<TripleRoute>* routes = _routesSource();
        return routes ? *routes : noRoutes();
    }
    if (GameBoard* board = CurrentBattle::board()) return board->getCreepsRoutes();
    return noRoutes();
}

HeroPath::Path Hero::checkRoute(const TripleRoute& route, const bw::Vec2& from, const bw::Vec2& to) const {
    return HeroPath::checkRoute(route, from, to);
}

HeroPath::Path Hero::findOneRoute(const bw::Vec2& point) const {
    return HeroPath::findOneRoute(routes(), getPosition(), point);
}

HeroPath::Path Hero::findTwoRoute(const bw::Vec2& point) const {
    return HeroPath::findTwoRoute(routes(), getPosition(), point);
}

void Hero::finalizateRoute(const bw::Vec2& point, HeroPath::Path& path) const {
    HeroPath::finalizateRoute(path, getPosition(), point);
}

bool Hero::moveTo(const bw::Vec2& point) {
    HeroPath::Path path = findOneRoute(point);
    if (path.empty()) path = findTwoRoute(point);
    if (path.empty()) return false;
    finalizateRoute(point, path);
    setBasePosition(point);
    RouteLane lane;
    lane.reserve(path.size());
    for (const bw::Vec2& p : path) lane.emplace_back(p);
    getMover().setRoute(lane);
    move();
    return true;
}

// -- regeneration, death and revival ---------------------------------------------------------

void Hero::stop_update(float dt) {
    // A hero struck down since its last frame is dead, not wounded: standing still must
    // not lift it back above 0 before the board sees the kill.
    const float health = getCurrentHealth();
    if (!(health > 0)) return;
    const float next = std::min(health + dt * _regeneration, fullHealth());
    if (next != health) setCurrentHealth(next);
}

void Hero::on_die() {
    IntrusivePtr<Unit> keepAlive(this);
    UnitDesant::on_die();
    setHealthObserversMuted(true);
    _deathElapsed = 0;
}

void Hero::die_update(float dt) {
    _deathElapsed += dt;
    const float full = fullHealth();
    const float duration = getDeathDuration();
    // A death without duration is over at once: the countdown shows full health.
    const float shown = duration > 0 ? std::min(full, full / duration * _deathElapsed) : full;
    // Both writes are bookkeeping, not hits: the fall back to 0 must not pay the last
    // attacker a kill on every frame of the countdown.
    setHealthObserversMuted(false);
    setCurrentHealthUncredited(shown + getCurrentHealth());
    setHealthObserversMuted(true);
    setCurrentHealthUncredited(0);
}

void Hero::on_die_finish() {
    // The hero stays on the board: no hand-over for removal, as other units do here.
    IntrusivePtr<Unit> keepAlive(this);
    runEvent("on_die_finish");
    resetDying();
    setCurrentHealthUncredited(fullHealth());
    push_event(event_live);
    setHealthObserversMuted(false);
}
