#pragma once
// The battle simulation of one level: the live units, the routes creeps walk, the units
// the level places, the wave callbacks, the frame step with targeting, deaths, escapes
// and the end of the level, and the tower operations the menus ask for.
//
// One board per battle screen (a member of it). It reaches the screen only through
// BattleHost, so the same board runs in a window and headless.
#include <cstddef>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "battle/BattleHost.h"
#include "battle/FinishLevelParams.h"
#include "battle/GameMode.h"
#include "battle/LevelData.h"
#include "battle/RouteTypes.h"
#include "battle/TargetIndex.h"
#include "battle/Unit.h"
#include "battle/UnitHost.h"
#include "battle/WaveGenerator.h"
#include "core/IntrusivePtr.h"
#include "core/RecycledNodes.h"

struct BonusItemParams;

class GameBoard : public UnitHost, public WaveGenerator::Delegate {
public:
    explicit GameBoard(BattleHost& host);
    ~GameBoard() override;
    GameBoard(const GameBoard&) = delete;
    GameBoard& operator=(const GameBoard&) = delete;

    virtual const std::vector<TripleRoute>& getCreepsRoutes() const { return _creepsRoutes; }
    virtual void setCreepsRoutes(const std::vector<TripleRoute>& routes) { _creepsRoutes = routes; }
    virtual GameMode getGameMode() const { return _gameMode; }
    virtual int getCurrentLevelIndex() const { return _currentLevelIndex; }
    virtual bool getIsGameFinished() const { return _isGameFinished; }
    virtual float getLevelScores() const { return _levelScores; }

    // ---- level loading ----
    // Loads the level file and starts the battle, with the hero when the package has one.
    // Called once on a fresh board.
    void loadLevel(int levelIndex, GameMode mode);
    // A copy of the lane a new creep of `layer` walks (see RouteChoice.h); empty, with a
    // log line, when the level has no route for it.
    RouteLane getRandomRoute(UnitLayer layer, int routeIndex, RouteSubType lane) const;
    // Advances the delays of the units the level places and adds those that are due.
    void createPreloadedUnits(float dt);
    // Keeps a dynamic route point on the route unit; without one the point becomes an
    // ordinary point for good.
    void refreshDynamicRoute(RoutePoint& point);
    void refreshRouteUnit();
    // The hero at the "base_point" decoration nearest to an earth route; the unchanged
    // hero handle when there is none, or when the battle has its hero already.
    UnitPointer createHero();
    UnitPointer getHero() const { return _hero; }
    bool isGameStarted() const { return _gameStarted; }
    bool isTowerPlace(const bw::Vec2& position) const;
    // The battle screen is going away: routes, waves (only those this board loaded),
    // results and every unit are dropped.
    void clear();

    // ---- waves ----
    // Starts the wave schedule, the screen's game and pays the level's fuel.
    void startGame();
    void onPredelayWave(const WaveInfo& wave, float delay) override;
    void onStartWave(const WaveInfo& wave) override;
    void onFinishWave() override;
    void onFinishWaves() override;
    void createCreep(const std::string& name, RouteSubType lane, int routeIndex, unsigned cost, float rate) override;
    // A creep on explicit points, placed at `position` on them (split creeps).
    UnitPointer createCreep(const std::string& name, const RouteLane& lanePoints, const bw::Vec2& position,
                            unsigned cost, float rate);
    // The creep's unit from "ini/units/<name>.xml"; null (logged) when it cannot be built
    // or the board already holds kMaxBoardUnits units.
    UnitPointer buildCreep(const std::string& name);
    // True (and the screen told) when a wave has emitted its last creep and none is left.
    bool checkWaveFinished();

    // ---- the frame step ----
    void update(float dt);
    void refreshTargetsForTowers();
    bool checkAvailableTarget(const Unit* target, const Unit* shooter) const;
    static bool checkTargetByUnitType(const Unit* a, const Unit* b);
    static bool checkTargetByUnitLayer(const Unit* target, const Unit* shooter);
    bool checkTargetByArea(const Unit* unit) const;
    static bool checkTargetByRadius(const Unit* unit, const bw::Vec2& center, float radius);
    static bool checkTargetBySector(const Unit* target, const Unit* shooter);
    void incrementScores(const Unit* shooter, const Unit* victim);
    // The board's own unit removals: false when the unit was not live.
    bool eraseUnit(Unit* unit);
    // An escaped creep leaves the scene and charges its life cost.
    void remove(Unit* unit);
    // A kill: bounty, notifications, and the unit's death starts.
    void preDeath(Unit* unit);
    void onPlayerDamaged(int lives);
    bool checkGameFinished();
    // The lives counter, as of the last change of the counters.
    int livesLeft();
    void onFinishGame();
    void event_levelFinished();
    void lock() {}
    void unlock() {}
    void stop() {}
    // Targeting, area damage and range searches go through the spatial index (the
    // default) or walk every unit; both choose the same units in the same order.
    void setTargetingIndex(bool on);
    bool usesTargetingIndex() const { return _useIndex; }
    // The index is only kept from this many units on the board (the walk is cheaper below);
    // 0 keeps it whenever it is on.
    void setTargetingIndexFrom(size_t units);
    static constexpr size_t kIndexFromUnits = 256;
    const TargetIndex& targetIndex() const { return _index; }

    // ---- UnitHost ----
    void applyDamageBySector(Unit* attacker) override;
    void addUnit(const IntrusivePtr<Unit>& unit) override;
    void death(Unit* unit) override;
    IntrusivePtr<Unit> getUnitByName(const std::string& name) override;
    void createEffect(Unit* source, Unit* target, const std::string& name) override;
    void getTargetsByRadius(std::vector<Unit*>& out, const bw::Vec2& center, float radius) override;

    // ---- economy and tower operations ----
    int getMoneyLevel() const;
    void subMoneyLevel(int amount);
    // Builds `name` on the selected place. Null, and nothing spent, when there is no
    // open selected place, the purse is short or the tower cannot be built.
    UnitPointer createTower(const std::string& name);
    UnitPointer buildTower(const std::string& name, unsigned level, Unit* prototype);
    // The next level of `tower` in its place. Null, with nothing spent and the old tower
    // standing, when it cannot be paid or built.
    UnitPointer upgradeTower(Unit* tower);
    // Sells a live tower: the refund goes to the battle gold and an open place is left.
    bool removeTower(Unit* tower);
    // Digs a closed place open; false, nothing spent, when it is open or the purse short.
    bool activateTowerPlace(TowerPlaceBase* place);
    // Drops a consumable item; true when it was dropped (the item box takes one from its
    // stock only then).
    bool createBonusItem(const bw::Vec2& position, const std::string& itemName);

    // ---- inspection ----
    const std::vector<UnitPointer>& units() const { return _units; }
    const std::vector<UnitPointer>& dyingUnits() const { return _dyingUnits; }
    const std::vector<std::pair<float, UnitPointer>>& preloadedUnits() const { return _preloadedUnits; }
    Unit* getBaseUnit() const { return _baseUnit.get(); }
    Unit* getRouteUnit() const { return _routeUnit.get(); }
    const FinishLevelParams& getFinishParams() const { return _finishParams; }
    // Whether the save written when the level ended reached the disk (false before the end).
    bool isResultSaved() const { return _resultSaved; }
    const LevelData& level() const { return _level; }
    bool isWaveFinished() const { return _waveFinished; }
    bool isWavesFinished() const { return _wavesFinished; }
    int star(int n) const { return n == 1 ? _star1 : n == 2 ? _star2 : _star3; }
    bool isDyingUnit(const Unit* unit) const { return _dyingSet.count(unit) != 0; }
    bool hasCreeps() const;
    // The live tower (or base) standing at `position`, or null.
    Unit* towerAt(const bw::Vec2& position) const;
    // Creeps killed and escaped in this battle.
    int creepsKilled() const { return _creepsKilled; }
    int creepsEscaped() const { return _creepsEscaped; }
    BattleHost& host() const { return _host; }

private:
    void loadLevelUnits();
    UnitPointer makeItemUnit(const std::string& itemName, const bw::Vec2& position, const BonusItemParams& item);
    void prepareUnit(Unit* unit);
    // Every live or dying unit lets go of `gone` (targets and machine).
    void forgetEverywhere(const Unit* gone);
    void insertDying(const UnitPointer& unit);
    bool eraseDying(const Unit* unit);
    void payAchievement(const char* event, int amount) const;
    // Every entry into `_units` goes through here: the next board sequence, and the index.
    void appendUnit(const UnitPointer& unit);
    // The index is laid over the game area the screen reports now.
    void syncTargetIndex();
    void refreshTargetsByIndex();
    void refreshTargetsByWalk();
    // checkAvailableTarget against a game area read once for a whole targeting pass, its
    // tests ordered so that the usual candidate, out of range, is turned away first.
    bool availableTargetIn(const bw::Size& area, const Unit* target, const Unit* shooter) const;

    BattleHost& _host;
    LevelData _level;
    std::vector<std::pair<float, UnitPointer>> _preloadedUnits;
    std::vector<UnitPointer> _units;
    // Insertion order, so that runs repeat exactly; the set only answers membership.
    std::vector<UnitPointer> _dyingUnits;
    bool _boardFullLogged = false;  // the unit limit is logged once per board
    std::unordered_set<const Unit*> _dyingSet;
    // Every projectile passes through the set: its entries' nodes are reused.
    RecycledNodes<std::unordered_set<const Unit*>> _dyingNodes;
    UnitPointer _hero;
    UnitPointer _baseUnit;
    UnitPointer _routeUnit;
    bw::Vec2 _routeUnitPosition;
    std::vector<TripleRoute> _creepsRoutes;
    FinishLevelParams _finishParams;
    GameMode _gameMode = GameMode::normal;
    int _currentLevelIndex = -1;
    bool _gameStarted = false;
    bool _wavesFinished = false;
    bool _waveFinished = false;
    bool _isGameFinished = false;
    bool _resultSaved = false;
    int _star1 = 0, _star2 = 0, _star3 = 0;
    float _levelScores = 0;
    unsigned _waveSession = 0;  // the wave generator's session this board loaded
    int _creepsKilled = 0;
    int _creepsEscaped = 0;
    // The frame's working lists, kept to spare the allocations.
    std::vector<UnitPointer> _killed, _escaped, _targets, _victims;
    // The units a frame steps, frozen when it starts. Plain pointers: taking and letting go
    // of a handle on each of thousands of units would fetch every one twice more. A unit
    // taken off the board while the frame runs is parked in _frameKeep until it ends.
    std::vector<Unit*> _frameUnits;
    std::vector<UnitPointer> _frameKeep;
    bool _inFrame = false;
    uint64_t _nextSequence = 0;
    bool _useIndex = true;
    bool _indexLive = false;  // filing the units (wanted, and the board is crowded enough)
    size_t _indexFrom = kIndexFromUnits;
    int _lives = 0;
    uint64_t _livesSeenAt = 0;
    bool _livesKnown = false;
    // Walking one unit costs about as much as looking into this many empty cells.
    static constexpr size_t kCellsPerWalkedUnit = 4;
    // True when a query of the index is worth more than a walk over every unit.
    bool indexPays(const bw::Vec2& center, float radius, int excludedSide) const;
    // Declared after the lists: it lets go of the units while they still exist.
    TargetIndex _index;
};
