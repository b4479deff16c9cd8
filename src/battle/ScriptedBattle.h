#pragma once
// What a scripted player (SimPlayer) needs of the battle it plays: the board, the tower
// places by position, the level's excluded tower types, the place a build goes to, and
// calls for the next wave. The headless host offers it, and so does the battle screen
// when it shows a script's battle, so both carry out a script's orders alike.
#include <string>

#include "battle/GameBoard.h"
#include "battle/TowerPlaceBase.h"
#include "engine/Geometry.h"

class ScriptedBattle {
public:
    virtual ~ScriptedBattle() = default;

    virtual GameBoard& board() = 0;
    virtual const GameBoard& board() const = 0;
    // The place standing exactly at `position`, or null.
    virtual TowerPlaceBase* placeAt(const bw::Vec2& position) const = 0;
    virtual bool isTowerExcluded(const std::string& name) const = 0;
    // The place the board builds the next tower on (the one whose build menu is open).
    virtual void setSelectedTowerPlaces(TowerPlaceBase* place) = 0;
    virtual void resetSelectedPlace() = 0;
    // The player asks for the next wave: its icon is pressed in the first frame in which
    // one is shown. False, and nothing queued, once the level has ended.
    virtual bool callNextWave() = 0;
    // Calls still waiting for an icon to show.
    virtual unsigned pendingWaveCalls() const = 0;
};
