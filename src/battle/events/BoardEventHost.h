#pragma once
// What board events ask of the running battle beyond what units ask of it (UnitHost):
// creeps on explicit lanes and the player's lives. The running board answers through an
// adapter; tests install their own.
#include <string>

#include "battle/RouteTypes.h"
#include "core/IntrusivePtr.h"
#include "engine/Geometry.h"

class Unit;

class BoardEventHost {
public:
    virtual ~BoardEventHost() = default;

    // A creep walking `lane` from `position`, paying `cost` and with health multiplier
    // `rate`; null when it cannot be built.
    virtual IntrusivePtr<Unit> createCreep(const std::string& name, const RouteLane& lane, const bw::Vec2& position,
                                           unsigned cost, float rate) = 0;
    // Charges lives; a negative number grants them.
    virtual void onPlayerDamaged(int lives) = 0;

    // The installed host, else the running battle's board, else null (no battle).
    static BoardEventHost* current();
    // Installs `host` (null: back to the running board); returns the previous one.
    static BoardEventHost* setCurrent(BoardEventHost* host);
};

// Installs a host for the lifetime of the object (tests).
class ScopedBoardEventHost {
public:
    explicit ScopedBoardEventHost(BoardEventHost* host) : _previous(BoardEventHost::setCurrent(host)) {}
    ~ScopedBoardEventHost() { BoardEventHost::setCurrent(_previous); }
    ScopedBoardEventHost(const ScopedBoardEventHost&) = delete;
    ScopedBoardEventHost& operator=(const ScopedBoardEventHost&) = delete;

private:
    BoardEventHost* _previous;
};
