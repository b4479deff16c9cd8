#pragma once
// What the board shows when a wave is announced, and the waves that count as a replay.
#include <cstddef>
#include <vector>

#include "battle/RouteTypes.h"
#include "battle/WaveInfo.h"

struct WaveAnnouncement {
    bool firstWave = false;           // the battle layer starts the game
    std::vector<size_t> markerRoutes;  // routes of the wave's "routetype", for markers
    std::vector<size_t> iconRoutes;    // routes that get a wave icon
};

// `firstCreepLayer` is the layer of the wave's first creep (unit catalogue). An icon goes
// on the route at the position the first creep names, when that route is of the creep's
// layer. When no route qualifies (the index is out of range, or names a route of another
// layer) the icon goes on the route that creep will really walk instead: without an icon
// the player could never start the wave and the level would wait for ever. A wave with
// no creeps gets no icon.
WaveAnnouncement announceWave(const std::vector<TripleRoute>& routes, const WaveInfo& wave,
                              UnitLayer firstCreepLayer);

// Every wave of the second half of a level (index >= count / 2) counts one replay of it.
bool isReplayWave(int waveIndex, unsigned wavesCount);
