#pragma once
// A simulator script played on the battle screen: its orders are carried out on the
// battle layer's board on the frames the simulator gives them (at the start of the frame,
// before the board's step), through the simulator's own player, and its wave calls press
// the screen's wave icons under the headless host's rules. Stepped at the simulator's
// frame time from the same seed, the screen then shows exactly the simulated battle.
#include <memory>
#include <vector>

#include "battle/ScriptedBattle.h"
#include "battle/sim/BattleSim.h"
#include "battle/sim/SimPlayer.h"
#include "battle/sim/SimScript.h"

class GameLayer;

class ScreenDemo : public ScriptedBattle {
public:
    // The simulator's frame time: a window stepping at it shows the simulated battle.
    static constexpr double kFrameTime = 1.0 / 60.0;

    // Plays `script` on the layer's battle from its next frame; the layer keeps the demo.
    static std::shared_ptr<ScreenDemo> attach(GameLayer& layer, const SimScript& script);
    ScreenDemo(GameLayer& layer, const SimScript& script);

    // The start of one battle frame of `dt` seconds.
    void beforeFrame(float dt);
    // Battle frames begun while the level ran.
    long long frames() const { return _frames; }
    // Orders the menus would not have let through, with why (each is logged too).
    const std::vector<SimRefusal>& refused() const { return _refused; }

    // ---- ScriptedBattle ----
    GameBoard& board() override;
    const GameBoard& board() const override;
    TowerPlaceBase* placeAt(const bw::Vec2& position) const override;
    bool isTowerExcluded(const std::string& name) const override;
    void setSelectedTowerPlaces(TowerPlaceBase* place) override;
    void resetSelectedPlace() override;
    bool callNextWave() override;
    unsigned pendingWaveCalls() const override { return _pendingCalls; }

private:
    // The front wave icon, when one is shown, is pressed; false when none is.
    bool pressShownIcon();
    // The battle screen takes input (its camera flight is over).
    bool takesTaps() const;

    GameLayer& _layer;
    SimScript _script;
    SimPlayer _player;
    size_t _next = 0;
    double _time = 0;
    long long _frames = 0;
    unsigned _pendingCalls = 0;
    // A script that calls waves calls the first one too; otherwise the idle player taps
    // the first icon as soon as it shows, as in the simulator.
    bool _tapsFirstWave = true;
    std::vector<SimRefusal> _refused;
};
