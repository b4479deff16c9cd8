// The board's data side: level loading, the units the level places, dynamic route
// points, the hero, the wave callbacks and creep creation, and clearing.
#include "battle/GameBoard.h"

#include <algorithm>

#include "app/Statistic.h"
#include "battle/Bullet.h"
#include "battle/ContentLimits.h"
#include "battle/CurrentBattle.h"
#include "battle/Hero.h"
#include "battle/LevelLoader.h"
#include "battle/LevelParams.h"
#include "battle/RouteChoice.h"
#include "battle/RouteGeometry.h"
#include "battle/ScoreCounter.h"
#include "battle/UnitWithFadeEffects.h"
#include "battle/WaveAnnouncement.h"
#include "battle/mlUnitInfo.h"
#include "battlescreen/ShootsEffectsWildFire.h"
#include "core/Convert.h"
#include "core/FileLog.h"
#include "engine/Log.h"
#include "storage/UserData.h"

namespace {

constexpr const char* kUnitsFolder = "ini/units/";
constexpr const char* kHeroFolder = "ini/units/hero/";
constexpr const char* kHeroFile = "hero.xml";

}  // namespace

GameBoard::GameBoard(BattleHost& host) : _host(host) {
    // "createwildfire" burns in every battle, drawn or headless.
    installWildFireBuilders();
}

GameBoard::~GameBoard() {
    // The screen normally clears the board first; a board dropped without it must still
    // let go of the waves it loaded and break the units' references to each other.
    clear();
    if (CurrentBattle::board() == this) CurrentBattle::release(CurrentBattle::host());
    if (UnitHost::current() == this) UnitHost::setCurrent(nullptr);
}

// ---- level loading ------------------------------------------------------------------------

void GameBoard::loadLevel(int levelIndex, GameMode mode) {
    _currentLevelIndex = levelIndex;
    _gameMode = mode;
    // Shooters whose descriptions name a projectile fire real ones in a battle.
    Bullet::installProjectileFactory();
    _level = LevelLoader::load(levelIndex, mode);

    const LevelModeParams& params = _level.params;
    _star1 = params.star1;
    _star2 = params.star2;
    _star3 = params.star3;
    for (const std::string& name : params.exclude) _host.excludeTower(name);
    LevelLoader::applyLevelCounters(_level);
    _finishParams.startLives = params.healths;

    loadLevelUnits();
    // Clears whatever an earlier board left in the generator before this level's waves.
    _waveSession = LevelLoader::loadLevelWaves(_level, this);

    _host.loadLevel(*this, levelIndex, _level.root);

    setCreepsRoutes(_level.creepsRoutes);
    for (const TowerPlaseDef& place : _level.towerPlaces) _host.addTowerPlace(place);
    createPreloadedUnits(0);
    // Every battle of a package with a hero has it from the start, at the level's base
    // point (none without one).
    if (isFileExist(kHeroFolder + std::string(kHeroFile))) createHero();
}

void GameBoard::loadLevelUnits() {
    for (const LevelUnitDef& def : _level.units) {
        UnitPointer unit = Unit::create(kUnitsFolder, def.name + ".xml");
        if (!unit) {
            bw::logf("level unit [%s] cannot be built, skipped", def.name.c_str());
            continue;
        }
        unit->load(def.element);
        prepareUnit(unit.get());
        if (def.route) {
            unit->getMover().setRoute(*def.route);
            unit->move();
        }
        _preloadedUnits.emplace_back(def.delay, unit);
    }
}

RouteLane GameBoard::getRandomRoute(UnitLayer layer, int routeIndex, RouteSubType lane) const {
    return ::getRandomRoute(_creepsRoutes, layer, routeIndex, lane).points;
}

void GameBoard::createPreloadedUnits(float dt) {
    // Entries are dropped as they enter, so a unit's own "oncreate" that adds units (or a
    // nested call) never sees an entry twice.
    for (size_t i = 0; i < _preloadedUnits.size();) {
        _preloadedUnits[i].first -= dt;
        if (_preloadedUnits[i].first > 0) {
            ++i;
            continue;
        }
        UnitPointer unit = std::move(_preloadedUnits[i].second);
        _preloadedUnits.erase(_preloadedUnits.begin() + static_cast<std::ptrdiff_t>(i));
        addUnit(unit);
    }
}

void GameBoard::prepareUnit(Unit* unit) {
    // Dynamic points follow the running battle's route unit, whichever board that is.
    unit->getMover().setDynamicRefresher([](RoutePoint& point) {
        if (GameBoard* board = CurrentBattle::board())
            board->refreshDynamicRoute(point);
        else
            point.setDynamicPoint(nullptr);
    });
}

void GameBoard::refreshDynamicRoute(RoutePoint& point) {
    if (!_routeUnit) {
        point.setDynamicPoint(nullptr);
        return;
    }
    _routeUnitPosition = _routeUnit->getPosition();
    point.setDynamicPoint(&_routeUnitPosition);
}

void GameBoard::refreshRouteUnit() {
    _routeUnit = nullptr;
    for (const UnitPointer& unit : _units) {
        if (strToBool(unit->getParamCollection().get("routeunit"))) {
            _routeUnit = unit;
            return;
        }
    }
}

UnitPointer GameBoard::createHero() {
    // One hero per battle: a second one would fight on unseen by the screen's hero button.
    if (_hero) return _hero;
    float best = 100000000.0f;
    bw::Node* chosen = nullptr;
    for (bw::Node* decoration : _host.getDecorations("base_point")) {
        if (!decoration) continue;
        float distance = kRouteFarDistance;
        checkPointOnRoute(_creepsRoutes, decoration->getPosition(), best, UnitLayer::earth, &distance);
        if (distance < best) {
            best = distance;
            chosen = decoration;
        }
    }
    if (!chosen) return _hero;
    IntrusivePtr<Hero> hero = Hero::create(kHeroFolder, kHeroFile);
    if (!hero) {
        bw::logf("hero [%s%s] cannot be built", kHeroFolder, kHeroFile);
        return _hero;
    }
    _hero = hero;
    const bw::Vec2 position = chosen->getPosition();
    hero->getMover().setLocation(position);
    hero->setPosition(position);
    // Its post from the start, even where no route passes close enough to walk there.
    hero->setBasePosition(position);
    hero->moveTo(position);
    addUnit(hero);
    _host.onCreateUnit(hero.get());
    return hero;
}

bool GameBoard::isTowerPlace(const bw::Vec2& position) const { return _host.getTowerPlaceIndex(position) != -1; }

void GameBoard::clear() {
    _creepsRoutes.clear();
    // Only the waves this board loaded: a newer board may own the generator already.
    if (_waveSession != 0) WaveGenerator::shared().endSession(_waveSession);
    _waveSession = 0;
    _finishParams = FinishLevelParams();
    _isGameFinished = _wavesFinished = _waveFinished = _resultSaved = false;
    _currentLevelIndex = -1;
    _star1 = _star2 = _star3 = 1;
    // Units hold each other through their targets; clearing breaks those links.
    _index.clear();
    std::vector<UnitPointer> units;
    units.swap(_units);
    for (const UnitPointer& unit : units) unit->clear();
    std::vector<UnitPointer> dying;
    dying.swap(_dyingUnits);
    _dyingSet.clear();
    for (const UnitPointer& unit : dying) unit->clear();
    for (auto& entry : _preloadedUnits) entry.second->clear();
    _preloadedUnits.clear();
    // Cleared from inside a frame: that frame steps no further unit, and the units it
    // was stepping live until it ends.
    if (_inFrame) {
        _frameKeep.insert(_frameKeep.end(), units.begin(), units.end());
        _frameKeep.insert(_frameKeep.end(), dying.begin(), dying.end());
    }
    _frameUnits.clear();
    _killed.clear();
    _escaped.clear();
    _routeUnit = nullptr;
}

// ---- waves ----------------------------------------------------------------------------------

void GameBoard::startGame() {
    WaveGenerator::shared().start();
    _host.startGame();
    LevelParams::shared().onLevelStarted(_currentLevelIndex, _gameMode);
}

void GameBoard::onPredelayWave(const WaveInfo& wave, float delay) {
    const UnitLayer firstLayer = wave.names.empty() ? UnitLayer::earth : mlUnitInfo::shared().info(wave.names.front()).layer;
    const WaveAnnouncement announcement = announceWave(_creepsRoutes, wave, firstLayer);
    if (announcement.firstWave) _host.onStartGame();
    for (size_t p : announcement.markerRoutes) _host.createRoutesMarkers(_creepsRoutes[p].main, _creepsRoutes[p].type);
    for (size_t p : announcement.iconRoutes)
        _host.createIconForWave(_creepsRoutes[p].main, wave, _creepsRoutes[p].type, {}, delay);
    // Nobody could start a wave that has no icon, and the level would wait for ever.
    if (announcement.iconRoutes.empty()) {
        bw::logf("wave %d has no creep to announce; it starts without an icon", wave.index);
        return;
    }
    WaveGenerator::shared().pause();
}

void GameBoard::onStartWave(const WaveInfo& wave) {
    WaveGenerator& waves = WaveGenerator::shared();
    if (isReplayWave(wave.index, waves.getWavesCount()))
        UserData::shared().level_incReplayCount(_currentLevelIndex, gameModeIndex(_gameMode));
    _gameStarted = true;
    _host.onStartWave(wave);
    // The statistics service hears of the level start on the first wave; no game logic.
    if (wave.index == 0) statistic::level_started(_currentLevelIndex, _gameMode);
}

void GameBoard::onFinishWave() { _waveFinished = true; }

void GameBoard::onFinishWaves() { _wavesFinished = true; }

bool GameBoard::hasCreeps() const {
    return std::any_of(_units.begin(), _units.end(),
                       [](const UnitPointer& unit) { return unit->getType() == UnitType::creep; });
}

bool GameBoard::checkWaveFinished() {
    if (!_waveFinished || hasCreeps()) return false;
    _host.onWaveFinished();
    return true;
}

UnitPointer GameBoard::buildCreep(const std::string& name) {
    // Splitting creeps and wave events multiply: the board stops them at a bound.
    if (_units.size() >= contentLimits::kMaxBoardUnits) {
        if (!_boardFullLogged)
            bw::logf("creep [%s] not made: the board holds [%zu] units, the limit", name.c_str(), _units.size());
        _boardFullLogged = true;
        return nullptr;
    }
    UnitPointer creep = UnitWithFadeEffects::create("ini/units", name + ".xml");
    if (!creep) bw::logf("creep [%s] cannot be built, skipped", name.c_str());
    return creep;
}

void GameBoard::createCreep(const std::string& name, RouteSubType lane, int routeIndex, unsigned cost, float rate) {
    UnitPointer creep = buildCreep(name);
    if (!creep) return;
    creep->setCost(cost);
    creep->setRate(rate);
    const RouteChoice route = ::getRandomRoute(_creepsRoutes, creep->getUnitLayer(), routeIndex, lane);
    if (!route.found) return;  // logged by the route choice
    prepareUnit(creep.get());
    creep->getMover().setRoute(route.points);
    creep->move();
    appendUnit(creep);
    _host.onCreateUnit(creep.get());
    _host.addObject(creep.get(), creep->getLocalZOrder());
}

UnitPointer GameBoard::createCreep(const std::string& name, const RouteLane& lanePoints, const bw::Vec2& position,
                                   unsigned cost, float rate) {
    UnitPointer creep = buildCreep(name);
    if (!creep) return nullptr;
    if (lanePoints.empty()) {
        bw::logf("creep [%s] given no route points, skipped", name.c_str());
        return nullptr;
    }
    creep->setCost(cost);
    creep->setRate(rate);
    prepareUnit(creep.get());
    creep->getMover().setRoute(lanePoints);
    creep->getMover().setLocation(position);
    creep->move();
    appendUnit(creep);
    _host.onCreateUnit(creep.get());
    _host.addObject(creep.get(), creep->getLocalZOrder());
    return creep;
}
