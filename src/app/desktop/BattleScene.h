#pragma once
// The desktop battle screen: the map picture, the board's units, the player's gold,
// lives and waves, and mouse orders: click a free tower place to build, a tower to
// upgrade or sell it, "Next wave" to press the next wave icon as soon as it shows, for its bonus.
#include <functional>
#include <memory>

#include "battle/GameMode.h"
#include "battle/HeadlessBattleHost.h"
#include "battle/sim/SimPlayer.h"
#include "core/IntrusivePtr.h"
#include "engine/EventListener.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Node.h"

namespace desktop {

class BattleScene : public bw::Scene {
public:
    static IntrusivePtr<BattleScene> create(int levelIndex, GameMode mode);
    BattleScene(int levelIndex, GameMode mode);
    ~BattleScene() override;

    GameBoard& board() { return _host->board(); }
    // Plays the script's orders at their battle times (a demonstration or a replay), on
    // the same frames as the simulator gives them, so a shown demo is the simulated battle.
    // A script that calls waves calls the first one too, as in the simulator.
    void setDemoScript(const SimScript& script);
    // Called after every battle frame with the board as it stands (a replay check).
    void setFrameObserver(std::function<void(const GameBoard&)> observer) { _frameObserver = std::move(observer); }
    bool isFinished() const { return _host->isFinished(); }

    void onEnter() override;
    void update(float dt) override;

private:
    void buildHud();
    void onTap(const bw::Vec2& location);
    void openBuildMenu(int placeIndex, const bw::Vec2& at);
    void openTowerMenu(int placeIndex, Unit* tower, const bw::Vec2& at);
    void closePopup();
    void order(const SimAction& action);
    void showResult();
    int levelPlaceIndex(const bw::Vec2& position) const;

    int _level;
    GameMode _mode;
    std::unique_ptr<HeadlessBattleHost> _host;
    std::unique_ptr<SimPlayer> _player;
    IntrusivePtr<bw::Node> _world;
    IntrusivePtr<bw::Label> _status, _message;
    IntrusivePtr<bw::Menu> _popup;
    IntrusivePtr<bw::EventListenerTouchOneByOne> _taps;
    float _speed = 1;
    float _messageTime = 0;
    double _time = 0;  // battle seconds played, summed as the simulator counts them
    bool _resultShown = false;
    SimScript _demo;
    size_t _demoNext = 0;
    std::function<void(const GameBoard&)> _frameObserver;
};

}  // namespace desktop
