/*
 * Stands in for the battle screen and drives a GameBoard frame by frame. loadLevel stores the
 * level's settings and starts the board, which announces waves back through createIconForWave.
 * From then on update takes presses, steps the board and advances the icons. A press or a full bar
 * ends in startWave, which pays any bonus, resumes the wave generator and clears the icons. Once
 * onFinishGame has run, the icons are closed and further wave calls are refused.
 */
#include "battle/HeadlessBattleHost.h"

#include <algorithm>
#include <cmath>

#include "battle/CurrentBattle.h"
#include "battle/GameParams.h"
#include "battle/RouteGeometry.h"
#include "battle/ScoreCounter.h"
#include "battle/XmlAttributes.h"
#include "engine/Director.h"
#include "engine/Log.h"

namespace {

// A tap within this ellipse around a place selects it (the battle screen's rule).
constexpr float kPlaceTapRadius = 100.0f;

bw::Scheduler& scheduler() { return bw::Director::instance().getScheduler(); }

}  // namespace

HeadlessBattleHost::HeadlessBattleHost()
    : _objects(bw::Node::create()), _timerTarget(bw::allocateTargetId()), _board(*this) {
    // Registered only in the constructor's body, when the board and all other members exist.
    CurrentBattle::set(this, &_board);
}

// Timers go first, so no delayed call can reach a board that is being cleared. The current battle
// is released only after the board's clear has run.
HeadlessBattleHost::~HeadlessBattleHost() {
    scheduler().unscheduleAllForTarget(_timerTarget);
    _board.clear();
    CurrentBattle::release(this);
    _objects->removeAllChildren();
    _selected = nullptr;
}

void HeadlessBattleHost::update(float dt) {
    // Taps come before the frame's update, on the icon the last frame drew, once the
    // screen takes input.
    if (takesTaps() && !_icons.empty() && _icons.front().rules.isShown()) {
        // One queued call is spent per frame at most, and it takes precedence over the idle
        // player's tap.
        if (_pendingCalls > 0) {
            --_pendingCalls;
            press(true);
        } else if (_autoStart && _tapsFirstWave && !_icons.front().rules.hasCountdown()) {
            // The game waits for a tap on an icon without countdown; the idle player
            // taps at once.
            press(false);
        }
    }
    // The flight clock runs after the taps, so the frame in which it reaches its end opens input
    // for the next frame's taps. A value of -1 means no flight is running.
    if (_flightTime >= 0) {
        _flightTime += dt;
        if (_flightTime >= kCameraFlightSeconds) {
            _flightTime = -1;
            _inputOpen = true;
        }
    }
    // An icon the board announces now takes its first frame on the next update.
    const size_t existing = _icons.size();
    _board.update(dt);
    bool barFull = false;
    // advance stands left of the "or" so that every icon moves on even after one has reported a
    // full bar. The second bound is needed because the icon list may have shrunk during the
    // board's step.
    for (size_t i = 0; i < existing && i < _icons.size(); ++i) barFull = _icons[i].rules.advance(dt) || barFull;
    // A full bar pays nothing: its clock is never ahead of the icon's.
    if (barFull && _autoStart) startWave(0);
    if (_drivesScheduler) scheduler().update(dt);
}

bool HeadlessBattleHost::callNextWave() {
    if (_finished) return false;
    ++_pendingCalls;
    // An icon shown now is pressed at once, as a tap on it would be.
    if (_pendingCalls == 1 && takesTaps() && pressWaveIcon()) _pendingCalls = 0;
    return true;
}

bool HeadlessBattleHost::pressWaveIcon() { return press(true); }

bool HeadlessBattleHost::press(bool byPlayer) {
    if (_icons.empty()) return false;
    // An empty result means the press was not accepted; a bonus of 0 is still a valid press and
    // starts the wave without paying.
    const std::optional<int> bonus = _icons.front().rules.press(_maxScoreForStartWave);
    if (!bonus) return false;
    if (byPlayer) {
        ++_earlyStarts;
        _earlyStartGold += *bonus;
    }
    startWave(*bonus);
    return true;
}

void HeadlessBattleHost::startWave(int bonus) {
    if (bonus > 0) ScoreCounter::shared().addMoney(ScoreCounter::kBattleGold, bonus, false);
    WaveGenerator::shared().resume();
    // Clears every icon, not just the front one, so icons announced together, such as for several
    // lanes, start as one.
    _icons.clear();
}

// ---- BattleHost ---------------------------------------------------------------------------------

void HeadlessBattleHost::loadLevel(GameBoard& board, int, const pugi::xml_node& root) {
    // Named as the battle screen names them: "name", else the element's own name.
    _decorations.clear();
    for (pugi::xml_node element : root.child("decorations").children()) {
        if (element.type() != pugi::node_element) continue;
        IntrusivePtr<bw::Node> decoration = bw::Node::create();
        const pugi::xml_attribute name = element.attribute("name");
        decoration->setName(name ? name.as_string() : element.name());
        decoration->setPosition(attrFloat(element, "x", 0, "decoration"), attrFloat(element, "y", 0, "decoration"));
        _decorations.push_back(decoration);
    }
    _gameArea = board.level().mapSize;
    _waveCooldown = board.level().params.waveCooldown;
    _maxScoreForStartWave = GameParams::load().maxScoreForStartWave;
    // Comes last: icons created once the game starts take their cooldown from _waveCooldown, which
    // must already hold this level's value.
    board.startGame();
}

// Refuses a place whose centre lies within the tap ellipse of an existing one, since a tap there
// could mean either. Returns null in that case; otherwise the host owns the new place.
TowerPlaceBase* HeadlessBattleHost::addTowerPlace(const TowerPlaseDef& definition) {
    const int taken = getTowerPlaceIndex(definition.position);
    if (taken != -1) {
        const bw::Vec2 other = _places[static_cast<size_t>(taken)]->getPlacePosition();
        bw::logf("tower place at [%gx%g] overlaps the place at [%gx%g], not added",
                 static_cast<double>(definition.position.x), static_cast<double>(definition.position.y),
                 static_cast<double>(other.x), static_cast<double>(other.y));
        return nullptr;
    }
    _places.push_back(std::make_unique<Place>(definition));
    return _places.back().get();
}

std::vector<bw::Node*> HeadlessBattleHost::getDecorations(const std::string& name) {
    std::vector<bw::Node*> found;
    for (const IntrusivePtr<bw::Node>& decoration : _decorations)
        if (decoration->getName() == name) found.push_back(decoration.get());
    return found;
}

// Picks the nearest place among those whose tap ellipse holds the point: at distances 50 and 30
// the second wins, and on a tie the earlier one stays. Returns -1 when none matches.
int HeadlessBattleHost::getTowerPlaceIndex(const bw::Vec2& position) {
    int best = -1;
    float bestDistance = 0;
    for (size_t i = 0; i < _places.size(); ++i) {
        const bw::Vec2 center = _places[i]->getPlacePosition();
        if (!checkRadiusByEllipse(position, center, kPlaceTapRadius)) continue;
        const float distance = (position - center).length();
        if (best == -1 || distance < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = distance;
        }
    }
    return best;
}

// Compares coordinates exactly, with no tap tolerance, so the caller must pass the place's own
// position.
HeadlessBattleHost::Place* HeadlessBattleHost::placeAt(const bw::Vec2& position) const {
    for (const auto& place : _places)
        if (place->getPlacePosition() == position) return place.get();
    return nullptr;
}

void HeadlessBattleHost::eraseTowerPlace(TowerPlaceBase* place) {
    // The selection is a bare pointer, so it is dropped before the erase below destroys the place.
    if (_selected == place) _selected = nullptr;
    std::erase_if(_places, [place](const std::unique_ptr<Place>& p) { return p.get() == place; });
}

// Calling this again for a node already here only changes its z order. A node under another parent
// is detached first, as it can have just one.
void HeadlessBattleHost::addObject(bw::Node* node, int z) {
    if (!node) return;
    if (node->getParent() == _objects.get()) {
        _objects->reorderChild(node, z);
        return;
    }
    if (node->getParent()) node->removeFromParent();
    _objects->addChild(node, z);
}

void HeadlessBattleHost::removeObject(bw::Node* node) {
    if (node && node->getParent() == _objects.get()) _objects->removeChild(node, true);
}

void HeadlessBattleHost::createIconForWave(const RouteLane& lane, const WaveInfo& wave, UnitLayer layer,
                                           const std::vector<std::string>&, float delay) {
    WaveIcon icon(delay, _waveCooldown);
    icon.lane = lane;
    icon.waveIndex = wave.index;
    icon.layer = layer;
    _icons.push_back(std::move(icon));
    // Only the first icon of the battle starts the camera flight; later waves do not close input
    // again.
    if (!_flightStarted) {
        _flightStarted = true;
        _flightTime = 0;
    }
}

void HeadlessBattleHost::onWaveFinished() {
    // The board holds no creep: the icons show at once.
    for (WaveIcon& icon : _icons) icon.rules.setActive();
}

void HeadlessBattleHost::onFinishGame(const FinishLevelParams& params) {
    _finished = true;
    _finishParams = params;
    // No icon starts a wave of an ended level.
    for (WaveIcon& icon : _icons) icon.rules.close();
}

void HeadlessBattleHost::runDelayed(float delay, std::function<void()> call) {
    // The serial gives each call its own key ("delayed_1", "delayed_2"), so calls pending together
    // stay separate timers. The shared target lets the destructor cancel them all at once.
    const std::string key = "delayed_" + std::to_string(++_timerSerial);
    scheduler().scheduleOnce([call = std::move(call)](float) { call(); }, _timerTarget, delay, key);
}
