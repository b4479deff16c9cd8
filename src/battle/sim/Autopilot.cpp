#include "battle/sim/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <list>

#include "battle/Economy.h"
#include "battle/Hero.h"
#include "battle/HeroPath.h"
#include "battle/RouteGeometry.h"
#include "battle/mlTowersInfo.h"
#include "battle/mlUnitInfo.h"
#include "core/Convert.h"
#include "storage/DataDoc.h"
#include "storage/UserData.h"

namespace {

// Seconds of battle between two looks at the field.
constexpr double kLookInterval = 0.5;
// Spacing of the road samples that measure what a tower would see.
constexpr float kRoadStep = 8.0f;
// A place seeing less than this share of the best place's road is not worth a tower.
constexpr float kWorthShare = 0.3f;
// Each tower of a kind already standing makes that kind this much less attractive, so
// that the defence mixes its strengths.
constexpr float kVarietyPenalty = 0.6f;
// The hero goes for creeps within this distance of its post, and changes its mind only
// when the creep it chases has moved on further than this.
constexpr float kHeroReach = 260.0f;
constexpr float kHeroSlack = 40.0f;

bool lists(const std::string& layers, const char* layer) {
    std::vector<std::string> names;
    split(names, layers, ',');
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return n == layer || n == "any"; });
}

}  // namespace

Autopilot::Autopilot(HeadlessBattleHost& host, SimPlayer& player) : _host(host), _player(player) {}

void Autopilot::plan() {
    _planned = true;
    const GameBoard& board = _host.board();
    for (const TripleRoute& route : board.getCreepsRoutes()) {
        const RouteLane& lane = route.main;
        for (size_t i = 1; i < lane.size(); ++i) {
            const bw::Vec2 a = lane[i - 1].position, b = lane[i].position;
            const float length = (b - a).length();
            const int steps = std::max(1, static_cast<int>(length / kRoadStep));
            for (int s = 0; s < steps; ++s) _road.emplace_back(a + (b - a) * (static_cast<float>(s) / steps), route.type);
        }
    }

    const mlTowersInfo& towers = mlTowersInfo::shared();
    std::list<std::string> names;
    towers.fetch(names);
    for (const std::string& name : names) {
        if (!towers.isAvailabledForBuild(name) || _host.isTowerExcluded(name)) continue;
        if (UserData::shared().tower_upgradeLevel(name) < 1) continue;
        Kind kind;
        kind.name = name;
        const std::string path = std::string(mlTowersInfo::kTowersFolder) + name + "1.xml";
        XmlDocPointer doc = loadDoc("", path);
        const pugi::xml_node root = doc ? doc->document_element() : pugi::xml_node();
        if (!root) continue;
        kind.radius = root.attribute("radius").as_float(0);
        const std::string allowed = root.attribute("allowtargets").as_string("");
        // No list means every layer.
        kind.hitsEarth = allowed.empty() || lists(allowed, "earth");
        kind.hitsSky = allowed.empty() || lists(allowed, "sky");
        if (kind.radius > 0) _kinds.push_back(kind);
    }

    const auto& defs = board.level().towerPlaces;
    for (size_t i = 0; i < defs.size(); ++i) {
        Place place;
        place.index = static_cast<int>(i);
        place.position = defs[i].position;
        place.rateRadius = defs[i].rateRadius;
        for (const Kind& kind : _kinds)
            place.bestCoverage = std::max(place.bestCoverage, coverage(place.position, kind.radius * place.rateRadius, kind));
        _places.push_back(place);
    }
    std::stable_sort(_places.begin(), _places.end(),
                     [](const Place& a, const Place& b) { return a.bestCoverage > b.bestCoverage; });
    _worthCoverage = _places.empty() ? 0 : std::max(1.0f, _places.front().bestCoverage * kWorthShare);
}

float Autopilot::coverage(const bw::Vec2& at, float radius, const Kind& kind) const {
    float seen = 0;
    for (const auto& [point, layer] : _road) {
        const bool shootable = layer == UnitLayer::sky ? kind.hitsSky : kind.hitsEarth;
        if (shootable && checkRadiusByEllipse(at, point, radius)) seen += 1;
    }
    return seen;
}

bool Autopilot::act(const SimAction& action, std::vector<SimRefusal>& refused) {
    const std::string reason = _player.apply(action);
    if (!reason.empty()) {
        refused.push_back({action.time, action.text(), reason});
        return false;
    }
    _played.push_back(action);
    return true;
}

void Autopilot::step(double now, std::vector<SimRefusal>& refused) {
    if (!_planned) plan();
    guide(now, refused);
    // Every frame: a tap on the icon the moment it is worth it.
    if (!_host.isFinished()) callWave(now, refused);
    if (now + 1e-9 < _nextLook) return;
    _nextLook = now + kLookInterval;
    if (_host.isFinished()) return;
    // One purchase per look: the purse is read afresh each time.
    if (!tryBuild(now, refused) && !tryDig(now, refused)) tryUpgrade(now, refused);
}

bool Autopilot::tryBuild(double now, std::vector<SimRefusal>& refused) {
    GameBoard& board = _host.board();
    std::vector<int> built(_kinds.size(), 0);
    for (const Place& place : _places)
        if (const Unit* tower = board.towerAt(place.position))
            for (size_t k = 0; k < _kinds.size(); ++k)
                if (_kinds[k].name == tower->getName()) ++built[k];

    for (const Place& place : _places) {
        if (place.bestCoverage < _worthCoverage) break;
        const HeadlessBattleHost::Place* free = _host.placeAt(place.position);
        if (!free || !free->getActive()) continue;
        // The kind that sees the most road per gold here, less for kinds already many.
        int best = -1;
        float bestScore = 0;
        int bestCost = 0;
        for (size_t k = 0; k < _kinds.size(); ++k) {
            const economy::Price price = economy::buildPrice(mlTowersInfo::shared(), _kinds[k].name, 1 << 30);
            if (!price.allowed() || price.cost <= 0) continue;
            const float damage = std::max(1, mlTowersInfo::shared().get_dmg(_kinds[k].name, 1));
            const float seen = coverage(place.position, _kinds[k].radius * place.rateRadius, _kinds[k]);
            const float score = seen * damage / static_cast<float>(price.cost) / (1.0f + kVarietyPenalty * built[k]);
            if (score > bestScore) {
                best = static_cast<int>(k);
                bestScore = score;
                bestCost = price.cost;
            }
        }
        if (best < 0) continue;
        // The best free place is worth waiting for.
        if (board.getMoneyLevel() < bestCost) return true;
        SimAction action;
        action.time = now;
        action.kind = SimAction::build;
        action.place = place.index;
        action.tower = _kinds[static_cast<size_t>(best)].name;
        act(action, refused);
        return true;
    }
    return false;
}

bool Autopilot::tryDig(double now, std::vector<SimRefusal>& refused) {
    GameBoard& board = _host.board();
    int cheapest = 1 << 30;
    for (const Kind& kind : _kinds) {
        const economy::Price price = economy::buildPrice(mlTowersInfo::shared(), kind.name, 1 << 30);
        if (price.allowed()) cheapest = std::min(cheapest, price.cost);
    }
    for (const Place& place : _places) {
        if (place.bestCoverage < _worthCoverage) break;
        const HeadlessBattleHost::Place* closed = _host.placeAt(place.position);
        if (!closed || closed->getActive()) continue;
        const economy::Price price = economy::digPrice(mlTowersInfo::shared(), false, 1 << 30);
        if (!price.allowed()) return false;
        // Dug only when a tower can follow soon.
        if (board.getMoneyLevel() < price.cost + cheapest) return true;
        SimAction action;
        action.time = now;
        action.kind = SimAction::dig;
        action.place = place.index;
        act(action, refused);
        return true;
    }
    return false;
}

bool Autopilot::tryUpgrade(double now, std::vector<SimRefusal>& refused) {
    GameBoard& board = _host.board();
    const Place* chosen = nullptr;
    Unit* chosenTower = nullptr;
    for (const Place& place : _places) {
        Unit* tower = board.towerAt(place.position);
        if (!tower || tower->getLevel() >= tower->getMaxLevel()) continue;
        if (!mlTowersInfo::shared().info(tower->getName())) continue;
        if (!chosenTower || tower->getLevel() < chosenTower->getLevel()) {
            chosen = &place;
            chosenTower = tower;
        }
    }
    if (!chosenTower) return false;
    const economy::Price price = economy::upgradePrice(mlTowersInfo::shared(), chosenTower->getName(),
                                                       static_cast<int>(chosenTower->getLevel()), board.getMoneyLevel());
    if (!price.allowed()) return false;
    SimAction action;
    action.time = now;
    action.kind = SimAction::upgrade;
    action.place = chosen->index;
    return act(action, refused);
}

void Autopilot::callWave(double now, std::vector<SimRefusal>& refused) {
    // Only an icon the player can see can be tapped; the first wave's, which has no
    // countdown, at once, the others when no creep is left.
    const auto& icons = _host.waveIcons();
    if (icons.empty() || !icons.front().visible() || _host.pendingWaveCalls() > 0) return;
    if (icons.front().rules.hasCountdown() && _host.board().hasCreeps()) return;
    SimAction action;
    action.time = now;
    action.kind = SimAction::wave;
    act(action, refused);
}

void Autopilot::guide(double now, std::vector<SimRefusal>& refused) {
    Hero* hero = dynamic_cast<Hero*>(_host.board().getHero().get());
    if (!hero || now + 1e-9 < _nextHeroLook) return;
    _nextHeroLook = now + kLookInterval;
    const FiniteState::State* state = hero->current_state();
    if (state && state->get_name() == MachineUnit::state_death) return;
    SimAction action;
    action.time = now;
    action.kind = SimAction::hero;
    if (!_heroHomeKnown) {
        // Sent to its post at once, so that a replay of what was played brings it too.
        _heroHomeKnown = true;
        _heroHome = bw::Vec2(std::round(hero->getBasePosition().x), std::round(hero->getBasePosition().y));
        _heroSentTo = _heroHome;
        action.x = _heroHome.x;
        action.y = _heroHome.y;
        act(action, refused);
        return;
    }
    const Unit* nearest = nullptr;
    float nearestDistance = kHeroReach;
    for (const UnitPointer& unit : _host.board().units()) {
        if (unit->getType() != UnitType::creep || unit->getUnitLayer() != UnitLayer::earth) continue;
        if (!(unit->getCurrentHealth() > 0)) continue;
        const float distance = unit->getPosition().distance(_heroHome);
        if (distance < nearestDistance) {
            nearest = unit.get();
            nearestDistance = distance;
        }
    }
    // Whole pixels: a script written from what was played says the same point.
    const bw::Vec2 goal = nearest ? bw::Vec2(std::round(nearest->getPositionX()), std::round(nearest->getPositionY()))
                                  : _heroHome;
    if (goal.distance(_heroSentTo) <= (nearest ? kHeroSlack : 0.5f)) return;
    action.x = goal.x;
    action.y = goal.y;
    // Asked only when a walk leads there: a hero drawn off the road by a fight must
    // first come back to it (the menus would refuse the order).
    if (HeroPath::plan(_host.board().getCreepsRoutes(), hero->getPosition(), goal).empty()) return;
    if (act(action, refused)) _heroSentTo = goal;
}
