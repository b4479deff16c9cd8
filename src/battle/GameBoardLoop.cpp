// The frame step: targeting, each unit's frame, kills, deaths, escapes and lives.
#include <algorithm>
#include <cmath>
#include <string>

#include "battle/GameBoard.h"
#include "battle/Mover.h"
#include "battle/RouteGeometry.h"
#include "battle/ScoreCounter.h"
#include "battle/XmlAttributes.h"
#include "core/Convert.h"
#include "engine/Log.h"
#include "progression/Achievements.h"

namespace {

// The side is the high byte of the type number: 0 the base, 1 the player, 2 the enemy.
int sideOf(const Unit* unit) { return static_cast<int>(unit->getType()) >> 8; }

// Units at most this close to the map's border cannot be targeted.
constexpr float kAreaMargin = 5.0f;

bool insideArea(const bw::Vec2& p, const bw::Size& area) {
    return p.x > kAreaMargin && p.y > kAreaMargin && p.x < area.width - kAreaMargin && p.y < area.height - kAreaMargin;
}

}  // namespace

void GameBoard::update(float dt) {
    WaveGenerator& waves = WaveGenerator::shared();
    // A board drives only the schedule it loaded, never a newer board's.
    if (_waveSession != 0 && waves.session() == _waveSession) waves.update(dt);
    if (!_gameStarted) return;
    if (!_isGameFinished) refreshTargetsForTowers();
    createPreloadedUnits(dt);

    // Units added during the frame (projectiles, split creeps) first run next frame.
    _frameUnits.clear();
    for (const UnitPointer& unit : _units) _frameUnits.push_back(unit.get());
    for (const UnitPointer& unit : _dyingUnits) _frameUnits.push_back(unit.get());
    _killed.clear();
    _escaped.clear();
    _inFrame = true;
    for (size_t i = 0; i < _frameUnits.size(); ++i) {
        // A frame over thousands of units waits on memory: ask for the units ahead early.
        if (i + 8 < _frameUnits.size()) _frameUnits[i + 8]->prefetchOwnFrameData();
        if (i + 4 < _frameUnits.size()) _frameUnits[i + 4]->prefetchLinkedFrameData();
        Unit* unit = _frameUnits[i];
        unit->update(dt);
        if (unit->getCurrentHealth() <= 0 && !isDyingUnit(unit)) {
            _killed.emplace_back(unit);
            continue;
        }
        if (unit->getMoveFinished() && unit->getType() == UnitType::creep) _escaped.emplace_back(unit);
    }

    for (const UnitPointer& unit : _killed)
        if (eraseUnit(unit.get())) preDeath(unit.get());

    // A unit healed during its death comes back.
    for (size_t i = 0; i < _dyingUnits.size();) {
        if (!(_dyingUnits[i]->getCurrentHealth() > 0)) {
            ++i;
            continue;
        }
        UnitPointer unit = _dyingUnits[i];
        _dyingUnits.erase(_dyingUnits.begin() + static_cast<std::ptrdiff_t>(i));
        _dyingNodes.erase(_dyingSet, unit.get());
        _host.onDeathCanceled(unit.get());
        appendUnit(unit);
    }

    for (const UnitPointer& unit : _escaped) {
        if (!eraseUnit(unit.get())) continue;
        ++_creepsEscaped;
        remove(unit.get());
    }

    checkWaveFinished();
    checkGameFinished();
    _inFrame = false;
    _frameUnits.clear();
    _killed.clear();
    _escaped.clear();
    _frameKeep.clear();
}

// ---- targeting ----------------------------------------------------------------------------------

void GameBoard::refreshTargetsForTowers() {
    syncTargetIndex();
    // The kept list is taken over, so that a nested call cannot share it.
    std::vector<UnitPointer> targets;
    targets.swap(_targets);
    // The map keeps its size while targets are handed out.
    const bw::Size area = _host.getGameArea();
    // By index: a shooter's reaction to its targets may add units (they join the end).
    for (size_t i = 0; i < _units.size(); ++i) {
        if (i + 8 < _units.size()) _units[i + 8]->prefetchShooterData();
        // Most units shoot nothing: they are passed over without taking a handle.
        const int limit = _units[i]->getMaxTargets();
        if (limit <= 0) continue;
        const UnitPointer shooter = _units[i];
        // Targets that are still valid stay, in their order; new ones in board order,
        // which for creeps is the order of creation: the oldest creep in range first.
        targets = shooter->getTargets();
        std::erase_if(targets, [&](const UnitPointer& t) { return !availableTargetIn(area, t.get(), shooter.get()); });
        auto isHeld = [&](const Unit* candidate) {
            return std::any_of(targets.begin(), targets.end(), [&](const UnitPointer& t) { return t.get() == candidate; });
        };
        if (static_cast<int>(targets.size()) >= limit) {
        } else if (indexPays(shooter->getPosition(), shooter->getRadius(), sideOf(shooter.get()))) {
            // Only the units near the shooter and not on its side, in board order; the
            // tests below are pure, so the index's list stays valid through the walk.
            for (Unit* candidate : _index.query(shooter->getPosition(), shooter->getRadius(), sideOf(shooter.get()))) {
                if (static_cast<int>(targets.size()) >= limit) break;
                if (availableTargetIn(area, candidate, shooter.get()) && !isHeld(candidate)) targets.emplace_back(candidate);
            }
        } else if (shooter->getType() != UnitType::creep) {
            // A creep takes no target, and no unit of the shooter's own side passes the
            // tests: both are settled before the tests run on every unit.
            // Every test is pure, so their order is free: the cheapest and most selective
            // first, the look through the held targets last.
            // Most candidates are out of range: that is asked inline before the full test.
            const int ownSide = sideOf(shooter.get());
            const bw::Vec2 center = shooter->getPosition();
            const float radius = shooter->getRadius();
            for (size_t j = 0; j < _units.size() && static_cast<int>(targets.size()) < limit; ++j) {
                const Unit* candidate = _units[j].get();
                if (sideOf(candidate) == ownSide || !(candidate->getCurrentHealth() > 0) ||
                    !checkRadiusByEllipse(center, candidate->getPosition(), radius))
                    continue;
                if (availableTargetIn(area, candidate, shooter.get()) && !isHeld(candidate)) targets.push_back(_units[j]);
            }
        }
        shooter->capture_targets(targets);
    }
    targets.clear();
    _targets.swap(targets);
}

bool GameBoard::checkAvailableTarget(const Unit* target, const Unit* shooter) const {
    return availableTargetIn(_host.getGameArea(), target, shooter);
}

bool GameBoard::availableTargetIn(const bw::Size& area, const Unit* target, const Unit* shooter) const {
    if (!target || !shooter || target == shooter) return false;
    if (shooter->getType() == UnitType::creep) return false;
    if (!(target->getCurrentHealth() > 0)) return false;
    if (!checkTargetByRadius(target, shooter->getPosition(), shooter->getRadius())) return false;
    if (!checkTargetByUnitType(target, shooter)) return false;
    if (!insideArea(target->getPosition(), area)) return false;
    if (!checkTargetByUnitLayer(target, shooter)) return false;
    // Last: a kind may answer it through a virtual call.
    return shooter->checkTargetByRadius(target);
}

bool GameBoard::checkTargetByUnitType(const Unit* a, const Unit* b) { return sideOf(a) != sideOf(b); }

bool GameBoard::checkTargetByUnitLayer(const Unit* target, const Unit* shooter) {
    const std::vector<UnitLayer>& allowed = shooter->getAllowTargets();
    if (allowed.empty()) return true;
    for (UnitLayer layer : allowed)
        if (layer == UnitLayer::any || layer == target->getUnitLayer()) return true;
    return false;
}

bool GameBoard::checkTargetByArea(const Unit* unit) const {
    return insideArea(unit->getPosition(), _host.getGameArea());
}

bool GameBoard::checkTargetByRadius(const Unit* unit, const bw::Vec2& center, float radius) {
    return checkRadiusByEllipse(center, unit->getPosition(), radius);
}

bool GameBoard::checkTargetBySector(const Unit* target, const Unit* shooter) {
    if (!shooter->getDamageBySector()) return true;
    float a = static_cast<float>(shooter->getLastAngle());
    float b = Mover::getDirectionByVector(target->getPosition() - shooter->getPosition());
    while (a < 0) a += 360.0f;
    while (b < 0) b += 360.0f;
    // No wrap-around: 350 and 10 are 340 apart.
    return std::fabs(a - b) <= shooter->getDamageBySectorAngle();
}

bool GameBoard::indexPays(const bw::Vec2& center, float radius, int excludedSide) const {
    // Both ways choose the same units in the same order; the walk wins while the board
    // holds fewer units than the empty cells the query would look into.
    return _indexLive && _units.size() * kCellsPerWalkedUnit > _index.cellsToVisit(center, radius, excludedSide);
}

void GameBoard::getTargetsByRadius(std::vector<Unit*>& out, const bw::Vec2& center, float radius) {
    syncTargetIndex();
    if (indexPays(center, radius, TargetIndex::kAllSides)) {
        for (Unit* unit : _index.query(center, radius, TargetIndex::kAllSides))
            if (checkTargetByRadius(unit, center, radius)) out.push_back(unit);
        return;
    }
    for (const UnitPointer& unit : _units)
        if (checkTargetByRadius(unit.get(), center, radius)) out.push_back(unit.get());
}

// ---- damage and scores ------------------------------------------------------------------------

void GameBoard::applyDamageBySector(Unit* attacker) {
    if (!attacker) return;
    const UnitPointer keep(attacker);
    // A copy: the hits run the victims' events, which may add or remove units. The index
    // hands over only the units near the attacker and not on its side, in board order.
    // The kept list is taken over, so that a blast set off by a hit has its own.
    std::vector<UnitPointer> victims;
    victims.swap(_victims);
    syncTargetIndex();
    if (indexPays(attacker->getPosition(), attacker->getRadius(), sideOf(attacker))) {
        const std::vector<Unit*>& near =
            _index.query(attacker->getPosition(), attacker->getRadius(), sideOf(attacker));
        victims.assign(near.begin(), near.end());
    } else {
        victims = _units;
    }
    for (const UnitPointer& victim : victims) {
        Unit* u = victim.get();
        if (!checkTargetByUnitType(u, attacker) || !checkTargetByUnitLayer(u, attacker) ||
            !checkTargetByRadius(u, attacker->getPosition(), attacker->getRadius()) ||
            !checkTargetBySector(u, attacker))
            continue;
        const bool wasAlive = u->getCurrentHealth() > 0;
        // The kill is credited to the attacker inside the victim's health change.
        u->applyDamage(attacker, 1.0f);
        // Only the blast that takes the victim to 0 scores: a second blast in the same
        // frame finds a unit that is already dead but not yet off the board.
        if (wasAlive && u->getCurrentHealth() <= 0) incrementScores(attacker, u);
        createEffect(attacker, u, attacker->getEffectOnShoot());
    }
    victims.clear();
    _victims.swap(victims);
}

void GameBoard::incrementScores(const Unit* shooter, const Unit* victim) {
    if (!shooter || !victim) return;
    _levelScores += (victim->getHealth() + victim->getEffect().armor) / (static_cast<float>(shooter->getLevel()) + 1.0f);
}

void GameBoard::createEffect(Unit* source, Unit* target, const std::string& name) {
    if (name.empty()) return;
    _host.createEffect(source, target, name);
}

// ---- units on the board -----------------------------------------------------------------------

void GameBoard::addUnit(const IntrusivePtr<Unit>& unit) {
    if (!unit) return;
    if (unit->getType() == UnitType::base) {
        _baseUnit = unit;
        const std::string text = unit->getParamCollection().get("levelhealth");
        int levelHealth = 0;
        if (isIntegerText(text.c_str()))
            levelHealth = strToInt(text);
        else if (!text.empty())
            bw::logf("base [%s]: malformed levelhealth [%s], 0 used", unit->getName().c_str(), text.c_str());
        onPlayerDamaged(-levelHealth);
    } else {
        appendUnit(unit);
    }
    if (strToBool(unit->getParamCollection().get("routeunit"))) _routeUnit = unit;
    const int z = static_cast<int>(static_cast<float>(unit->getAdditionalZ()) - unit->getPositionY());
    unit->setLocalZOrder(z);
    _host.addObject(unit.get(), z);
    unit->runEvent("oncreate");
}

bool GameBoard::eraseUnit(Unit* unit) {
    auto it = std::find_if(_units.begin(), _units.end(), [unit](const UnitPointer& u) { return u.get() == unit; });
    if (it == _units.end()) return false;
    const UnitPointer keep = *it;
    if (_inFrame) _frameKeep.push_back(keep);
    _units.erase(it);
    _index.erase(unit);
    if (_routeUnit.get() == unit) refreshRouteUnit();
    return true;
}

void GameBoard::forgetEverywhere(const Unit* gone) {
    for (const UnitPointer& unit : _units) unit->remove_target(gone);
    for (const UnitPointer& unit : _dyingUnits) unit->remove_target(gone);
}

void GameBoard::insertDying(const UnitPointer& unit) {
    if (_dyingNodes.insert(_dyingSet, unit.get())) _dyingUnits.push_back(unit);
}

bool GameBoard::eraseDying(const Unit* unit) {
    if (!_dyingNodes.erase(_dyingSet, unit)) return false;
    const auto it = std::find_if(_dyingUnits.begin(), _dyingUnits.end(),
                                 [unit](const UnitPointer& u) { return u.get() == unit; });
    if (_inFrame) _frameKeep.push_back(*it);
    _dyingUnits.erase(it);
    return true;
}

void GameBoard::payAchievement(const char* event, int amount) const {
    if (amount != 0) Achievements::shared().process(event, amount);
}

void GameBoard::preDeath(Unit* unit) {
    const UnitPointer keep(unit);
    const int cost = static_cast<int>(std::min<unsigned>(unit->getCost(), 0x7fffffff));
    ScoreCounter::shared().addMoney(ScoreCounter::kBattleGold, cost, false);
    payAchievement("collect_gold", cost);
    const bool creep = unit->getType() == UnitType::creep;
    // Projectiles and the player's own units are no enemies killed.
    if (creep) {
        payAchievement("kill_enemies", 1);
        ++_creepsKilled;
    }
    _host.onDeathUnit(unit);
    _finishParams.earnedGold += cost;
    forgetEverywhere(unit);
    if (_routeUnit.get() == unit) refreshRouteUnit();
    unit->capture_targets({});
    // A unit already playing its death (it died by itself, or was healed and is struck
    // down again) is not stopped: "stop" would take it out of its death.
    const FiniteState::State* state = unit->current_state();
    if (!state || state->get_name() != MachineUnit::state_death) {
        unit->MachineUnit::stop();
        unit->die();
    }
    insertDying(keep);
}

void GameBoard::death(Unit* unit) {
    if (!unit) return;
    const UnitPointer keep(unit);
    if (eraseDying(unit)) {
        _host.removeObject(unit);
        if (unit->getParent()) unit->removeFromParent();
        return;
    }
    // A unit that ends its death while still live (a projectile that missed, a unit that
    // died by itself) leaves the board too, or it would stay there for ever.
    if (eraseUnit(unit)) {
        forgetEverywhere(unit);
        _host.removeObject(unit);
        if (unit->getParent()) unit->removeFromParent();
    }
}

void GameBoard::remove(Unit* unit) {
    const UnitPointer keep(unit);
    if (unit->getLifeCost() > 0) onPlayerDamaged(unit->getLifeCost());
    _host.removeObject(unit);
    if (unit->getParent()) unit->removeFromParent();
    // By index: a guard that loses its targets lets its creeps walk on, and their events
    // may add units.
    for (size_t i = 0; i < _units.size(); ++i) {
        const UnitPointer u = _units[i];
        const auto& targets = u->getTargets();
        if (std::any_of(targets.begin(), targets.end(), [unit](const UnitPointer& t) { return t.get() == unit; }))
            u->capture_targets({});
    }
    forgetEverywhere(unit);
}

IntrusivePtr<Unit> GameBoard::getUnitByName(const std::string& name) {
    for (const UnitPointer& unit : _units)
        if (unit->getName() == name) return unit;
    return nullptr;
}

void GameBoard::onPlayerDamaged(int lives) {
    ScoreCounter& counters = ScoreCounter::shared();
    counters.subMoney(ScoreCounter::kLives, lives, false);
    if (lives > 0) payAchievement("skip_enemies", 1);
    _host.onPlayerDamaged();
    if (_baseUnit) {
        const int left = counters.getMoney(ScoreCounter::kLives);
        const UnitPointer base = _baseUnit;
        base->runEvent("on_leveldamage");
        base->runEvent("on_leveldamage_" + std::to_string(left));
    }
}

Unit* GameBoard::towerAt(const bw::Vec2& position) const {
    for (const UnitPointer& unit : _units)
        if (unit->getType() == UnitType::tower && unit->getPosition() == position) return unit.get();
    return nullptr;
}
