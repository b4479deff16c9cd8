#pragma once
// A battle without a window: the board's screen reduced to what the simulation needs.
// Tower places are kept in a list, the game area is the level's map size, wave icons are
// plain records that start their wave as the real icon would (the first one, which has
// no countdown, is tapped as soon as it shows; the others start themselves when their
// countdown ends), and timed calls run on the engine's scheduler.
//
// The host owns its board, as the battle screen does, and registers both as the current
// battle while it exists.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "battle/BattleHost.h"
#include "battle/GameBoard.h"
#include "engine/Node.h"

class HeadlessBattleHost : public BattleHost {
public:
    class Place : public TowerPlaceBase {
    public:
        explicit Place(const TowerPlaseDef& definition) : _def(definition) {}
        bw::Vec2 getPlacePosition() const override { return _def.position; }
        const std::string& getPlaceName() const override { return _def.name; }
        float getRateRadius() const override { return _def.rateRadius; }
        void setRateRadius(float rate) override { _def.rateRadius = rate; }
        bool getActive() const override { return _def.active; }
        void setActive(bool active) override { _def.active = active; }

    private:
        TowerPlaseDef _def;
    };

    // An announced wave waiting to be started.
    struct WaveIcon {
        RouteLane lane;
        int waveIndex = 0;
        UnitLayer layer = UnitLayer::earth;
        float total = 0;      // its countdown: the wave's pre-delay
        float showAfter = 0;  // the smaller of the countdown and the level's wave cooldown
        float elapsed = 0;
        bool visible() const { return elapsed > showAfter; }
    };

    HeadlessBattleHost();
    ~HeadlessBattleHost() override;
    HeadlessBattleHost(const HeadlessBattleHost&) = delete;
    HeadlessBattleHost& operator=(const HeadlessBattleHost&) = delete;

    GameBoard& board() { return _board; }
    const GameBoard& board() const { return _board; }

    // One frame: the board's step, then the wave icons' countdowns.
    void update(float dt);
    // While false, icons never start their waves by themselves (tests that drive every
    // start through startNextWave).
    void setAutoStartWaves(bool on) { _autoStart = on; }
    // Off when something else (a window's frame loop) already advances the engine's
    // scheduler; update() then leaves it alone.
    void setDrivesScheduler(bool on) { _drivesScheduler = on; }
    // The player taps the wave icon now: the early-start bonus is paid and the wave
    // starts. False when no wave is announced.
    bool startNextWave();
    // The early-start request of a wave icon.
    void startWave(const WaveIcon& icon);
    const std::vector<WaveIcon>& waveIcons() const { return _icons; }

    // -- tower places --
    const std::vector<std::unique_ptr<Place>>& towerPlaces() const { return _places; }
    // The place standing exactly at `position`, or null.
    Place* placeAt(const bw::Vec2& position) const;
    void setSelectedTowerPlaces(TowerPlaceBase* place) { _selected = place; }
    void resetSelectedPlace() { _selected = nullptr; }
    bool isTowerExcluded(const std::string& name) const override { return _excluded.count(name) != 0; }

    // -- what happened --
    bool isFinished() const { return _finished; }
    const FinishLevelParams& finishParams() const { return _finishParams; }
    float waveCooldown() const { return _waveCooldown; }
    int maxScoreForStartWave() const { return _maxScoreForStartWave; }
    int wavesStartedByPlayer() const { return _earlyStarts; }
    bw::Node* objects() const { return _objects.get(); }

    // -- BattleHost --
    void loadLevel(GameBoard& board, int levelIndex, const pugi::xml_node& root) override;
    TowerPlaceBase* addTowerPlace(const TowerPlaseDef& definition) override;
    void excludeTower(const std::string& name) override { _excluded.insert(name); }
    std::vector<bw::Node*> getDecorations(const std::string& name) override;
    int getTowerPlaceIndex(const bw::Vec2& position) override;
    void addObject(bw::Node* node, int z) override;
    void removeObject(bw::Node* node) override;
    void startGame() override {}
    void onStartGame() override {}
    void createRoutesMarkers(const RouteLane&, UnitLayer) override {}
    void createIconForWave(const RouteLane& lane, const WaveInfo& wave, UnitLayer layer,
                           const std::vector<std::string>& names, float delay) override;
    void onStartWave(const WaveInfo&) override {}
    void onWaveFinished() override;
    bw::Size getGameArea() const override { return _gameArea; }
    void onCreateUnit(Unit*) override {}
    void onDeathUnit(Unit*) override {}
    void onDeathCanceled(Unit*) override {}
    void onPlayerDamaged() override {}
    bool isLevelFinishedAllowed() override { return true; }
    void onFinishGame(const FinishLevelParams& params) override;
    void createEffect(Unit*, Unit*, const std::string&) override {}
    TowerPlaceBase* getSelectedTowerPlaces() override { return _selected; }
    void eraseTowerPlace(TowerPlaceBase* place) override;
    void createSubMoneyNode(int, const bw::Vec2&) override {}
    void runDelayed(float delay, std::function<void()> call) override;

private:
    std::vector<std::unique_ptr<Place>> _places;
    TowerPlaceBase* _selected = nullptr;
    std::set<std::string> _excluded;
    std::vector<WaveIcon> _icons;
    IntrusivePtr<bw::Node> _objects;
    // The level's decorations as bare named points (the hero's base points among them).
    std::vector<IntrusivePtr<bw::Node>> _decorations;
    bw::Size _gameArea{1366, 768};
    float _waveCooldown = 20.0f;
    int _maxScoreForStartWave = 0;
    bool _autoStart = true;
    bool _drivesScheduler = true;
    bool _finished = false;
    int _earlyStarts = 0;
    FinishLevelParams _finishParams;
    uint32_t _timerTarget;
    unsigned _timerSerial = 0;
    // Declared last: destroyed first, while the places and objects it refers to exist.
    GameBoard _board;
};
