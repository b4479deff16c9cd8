#pragma once
// A battle without a window: the board's screen reduced to what the simulation needs.
// Tower places are kept in a list, the game area is the level's map size, wave icons
// follow the battle screen's icon rules (WaveIconModel) frame by frame, and timed calls
// run on the engine's scheduler.
//
// Waves start as a player sees them: a call for the next wave (callNextWave) presses the
// next icon in the first frame in which one is shown, paying what that icon pays; an
// icon without countdown (the first wave's) is tapped as soon as it shows unless the
// player calls the waves itself (setTapsFirstWave); every other icon starts its wave
// when its bar is full. With setWaitsForCameraFlight no icon is pressed before the screen
// would take input (its camera flight to the first wave, kCameraFlightSeconds).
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
#include "battle/WaveIconModel.h"
#include "battle/ScriptedBattle.h"
#include "engine/Node.h"

class HeadlessBattleHost : public BattleHost, public ScriptedBattle {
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
        WaveIcon(float total, float cooldown) : rules(total, cooldown) {}
        RouteLane lane;
        int waveIndex = 0;
        UnitLayer layer = UnitLayer::earth;
        WaveIconModel rules;
        bool visible() const { return rules.isShown(); }
    };

    HeadlessBattleHost();
    ~HeadlessBattleHost() override;
    HeadlessBattleHost(const HeadlessBattleHost&) = delete;
    HeadlessBattleHost& operator=(const HeadlessBattleHost&) = delete;

    GameBoard& board() override { return _board; }
    const GameBoard& board() const override { return _board; }

    // One frame: the player's pending wave call, the board's step, then the frame of the
    // icons that were there before it (a new icon starts counting on the next frame, as
    // the screen's per-frame updates do).
    void update(float dt);
    // While false, icons never start their waves by themselves, neither by a full bar nor
    // by the idle player's tap (tests that drive every start through pressWaveIcon).
    void setAutoStartWaves(bool on) { _autoStart = on; }
    // Whether the idle player taps an icon without countdown as soon as it shows (on by
    // default); off for a player who calls the waves itself.
    void setTapsFirstWave(bool on) { _tapsFirstWave = on; }
    // Off when something else (a window's frame loop) already advances the engine's
    // scheduler; update() then leaves it alone.
    void setDrivesScheduler(bool on) { _drivesScheduler = on; }
    // Holds every wave press back until the battle screen would take input (its camera
    // flight to the first wave), as the simulator does to play the battle a player can.
    void setWaitsForCameraFlight(bool on) { _waitsForFlight = on; }
    // The player asks for the next wave: its icon is pressed in the first frame in which
    // one is shown (this one's, when one is shown now). Calls queue up, one icon each.
    // False, and nothing queued, once the level has ended.
    bool callNextWave() override;
    // Calls still waiting for an icon to show.
    unsigned pendingWaveCalls() const override { return _pendingCalls; }
    // The shown icon is pressed now: its bonus is paid and its wave starts. False when no
    // icon is shown (or the level has ended).
    bool pressWaveIcon();
    const std::vector<WaveIcon>& waveIcons() const { return _icons; }

    // -- tower places --
    const std::vector<std::unique_ptr<Place>>& towerPlaces() const { return _places; }
    // The place standing exactly at `position`, or null.
    Place* placeAt(const bw::Vec2& position) const override;
    void setSelectedTowerPlaces(TowerPlaceBase* place) override { _selected = place; }
    void resetSelectedPlace() override { _selected = nullptr; }
    bool isTowerExcluded(const std::string& name) const override { return _excluded.count(name) != 0; }

    // -- what happened --
    bool isFinished() const { return _finished; }
    const FinishLevelParams& finishParams() const { return _finishParams; }
    float waveCooldown() const { return _waveCooldown; }
    int maxScoreForStartWave() const { return _maxScoreForStartWave; }
    // Waves started by a press (not by a full bar), and the gold those presses paid.
    int wavesStartedByPlayer() const { return _earlyStarts; }
    int earlyStartGold() const { return _earlyStartGold; }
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
    // The wave of the front icon starts; `bonus` is what its press paid (0 for a full bar).
    void startWave(int bonus);
    // The front icon is pressed; `byPlayer` false for the idle player's tap.
    bool press(bool byPlayer);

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
    bool _tapsFirstWave = true;
    unsigned _pendingCalls = 0;
    int _earlyStartGold = 0;
    bool _drivesScheduler = true;
    // The screen's camera flight to the first wave: seconds flown, -1 when none runs.
    float _flightTime = -1;
    bool _flightStarted = false;
    bool _inputOpen = false;
    bool _waitsForFlight = false;
    bool takesTaps() const { return _inputOpen || !_waitsForFlight; }
    bool _finished = false;
    int _earlyStarts = 0;
    FinishLevelParams _finishParams;
    uint32_t _timerTarget;
    unsigned _timerSerial = 0;
    // Declared last: destroyed first, while the places and objects it refers to exist.
    GameBoard _board;
};
