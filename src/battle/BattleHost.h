#pragma once
// What the board asks of the screen that shows its battle: level scenery, tower places,
// wave announcements, unit notifications, the end of the level and timed calls. The
// battle screen implements it; so does HeadlessBattleHost for runs without a window.
#include <functional>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "battle/FinishLevelParams.h"
#include "battle/LevelData.h"
#include "battle/RouteTypes.h"
#include "battle/TowerPlaceBase.h"
#include "battle/WaveInfo.h"
#include "engine/Geometry.h"

// A battle screen shows its first wave by flying the camera to the wave's start when that
// wave's icon is announced, and takes no input until the flight is over; the headless host
// holds the player's wave presses back as long, so both start the first wave alike.
constexpr float kCameraFlightSeconds = 1.0f;
#include "engine/Node.h"

class GameBoard;
class Unit;

class BattleHost {
public:
    virtual ~BattleHost() = default;

    // -- level loading --
    // The screen's part of loading a level (background, decorations, wave cooldown); it
    // ends by starting the game with board.startGame().
    virtual void loadLevel(GameBoard& board, int levelIndex, const pugi::xml_node& root) = 0;
    // A new tower place, or null when one already answers a tap at that position.
    virtual TowerPlaceBase* addTowerPlace(const TowerPlaseDef& definition) = 0;
    // A tower type the build menu must not offer on this level.
    virtual void excludeTower(const std::string& name) = 0;
    // Whether the level keeps that tower type off its build menu (the board refuses it too).
    virtual bool isTowerExcluded(const std::string& name) const = 0;
    // The decoration nodes of that name, in scene order.
    virtual std::vector<bw::Node*> getDecorations(const std::string& name) = 0;
    // The index of the tower place that answers a tap at `position`; -1 for none.
    virtual int getTowerPlaceIndex(const bw::Vec2& position) = 0;
    virtual void addObject(bw::Node* node, int z) = 0;
    virtual void removeObject(bw::Node* node) = 0;

    // -- waves --
    virtual void startGame() = 0;
    // The first wave has been announced.
    virtual void onStartGame() = 0;
    virtual void createRoutesMarkers(const RouteLane& lane, UnitLayer layer) = 0;
    // The icon that lets the player start `wave`; `delay` is its pre-delay (0 for the
    // first wave). The icon's press resumes the wave generator.
    virtual void createIconForWave(const RouteLane& lane, const WaveInfo& wave, UnitLayer layer,
                                   const std::vector<std::string>& names, float delay) = 0;
    virtual void onStartWave(const WaveInfo& wave) = 0;
    // A wave has emitted its last creep and no creep is left on the board.
    virtual void onWaveFinished() = 0;

    // -- the battle loop --
    // The size of the map: units closer than 5 to its border cannot be targeted.
    virtual bw::Size getGameArea() const = 0;
    virtual void onCreateUnit(Unit* unit) = 0;
    virtual void onDeathUnit(Unit* unit) = 0;
    virtual void onDeathCanceled(Unit* unit) = 0;
    virtual void onPlayerDamaged() = 0;
    // False keeps an ended level running (for example while extra lives are offered).
    virtual bool isLevelFinishedAllowed() = 0;
    virtual void onFinishGame(const FinishLevelParams& params) = 0;
    virtual void createEffect(Unit* source, Unit* target, const std::string& name) = 0;

    // -- tower operations --
    // The place whose build menu is open, or null.
    virtual TowerPlaceBase* getSelectedTowerPlaces() = 0;
    virtual void eraseTowerPlace(TowerPlaceBase* place) = 0;
    // A floating text showing gold spent.
    virtual void createSubMoneyNode(int amount, const bw::Vec2& position) = 0;
    // Runs `call` after `delay` seconds of battle time, unless the battle is gone first.
    virtual void runDelayed(float delay, std::function<void()> call) = 0;
};
