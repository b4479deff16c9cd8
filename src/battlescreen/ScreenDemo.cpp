#include "battlescreen/ScreenDemo.h"

#include <algorithm>

#include "battlescreen/GameLayer.h"
#include "battlescreen/TowerPlace.h"
#include "battlescreen/TutorialManager.h"
#include "battlescreen/WaveIcon.h"
#include "engine/Log.h"

std::shared_ptr<ScreenDemo> ScreenDemo::attach(GameLayer& layer, const SimScript& script) {
    TutorialManager::setUseTutorial(false);
    auto demo = std::make_shared<ScreenDemo>(layer, script);
    layer.setBeforeFrame([demo](float dt) { demo->beforeFrame(dt); });
    return demo;
}

ScreenDemo::ScreenDemo(GameLayer& layer, const SimScript& script)
    : _layer(layer), _script(script), _player(*this) {
    _tapsFirstWave = std::none_of(script.actions.begin(), script.actions.end(),
                                  [](const SimAction& a) { return a.kind == SimAction::wave; });
}

void ScreenDemo::beforeFrame(float dt) {
    if (board().getIsGameFinished()) return;
    // Orders due by the battle time this frame starts at, with the simulator's tolerance.
    for (; _next < _script.actions.size() && _script.actions[_next].time <= _time + 1e-9; ++_next) {
        const SimAction& action = _script.actions[_next];
        const std::string reason = _player.apply(action);
        if (reason.empty()) continue;
        _refused.push_back({action.time, action.text(), reason});
        bw::logf("demo: the order [%s] at %g s is refused: %s", action.text().c_str(), action.time, reason.c_str());
    }
    // Taps come before the frame's step, on the icon the last frame drew, once the screen
    // takes input (after its camera flight), as the simulator's player waits for it.
    const auto& icons = _layer.getWaveIcons();
    if (takesTaps() && !icons.empty() && icons.front()->clock().isShown()) {
        if (_pendingCalls > 0) {
            --_pendingCalls;
            pressShownIcon();
        } else if (_tapsFirstWave && !icons.front()->clock().hasCountdown()) {
            pressShownIcon();
        }
    }
    // The simulator's own step counts exactly; any other frame time (a faster game speed)
    // counts as it comes.
    _time += dt == static_cast<float>(kFrameTime) ? kFrameTime : static_cast<double>(dt);
    ++_frames;
}

bool ScreenDemo::pressShownIcon() {
    const auto& icons = _layer.getWaveIcons();
    if (icons.empty() || !icons.front()->clock().isShown() || board().getIsGameFinished()) return false;
    IntrusivePtr<WaveIcon> icon = icons.front();
    icon->on_click(nullptr);
    return true;
}

bool ScreenDemo::takesTaps() const { return _layer.isTouchNormal() || _layer.isTouchHero(); }

GameBoard& ScreenDemo::board() { return _layer.getGameBoard(); }

const GameBoard& ScreenDemo::board() const { return _layer.getGameBoard(); }

TowerPlaceBase* ScreenDemo::placeAt(const bw::Vec2& position) const {
    for (const IntrusivePtr<TowerPlace>& place : _layer.getTowerPlaces())
        if (place->getPlacePosition() == position) return place.get();
    return nullptr;
}

bool ScreenDemo::isTowerExcluded(const std::string& name) const { return _layer.isTowerExcluded(name); }

void ScreenDemo::setSelectedTowerPlaces(TowerPlaceBase* place) {
    _layer.setSelectedTowerPlaces(dynamic_cast<TowerPlace*>(place));
}

void ScreenDemo::resetSelectedPlace() { _layer.resetSelectedPlace(); }

bool ScreenDemo::callNextWave() {
    if (board().getIsGameFinished()) return false;
    ++_pendingCalls;
    // An icon shown now is pressed at once, as a tap on it would be.
    if (_pendingCalls == 1 && takesTaps() && pressShownIcon()) _pendingCalls = 0;
    return true;
}
