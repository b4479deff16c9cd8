/*
 * Picks the routes that get markers and icons for a wave, and tells which waves count as a replay.
 * Markers follow the wave's own type, icons the layer of its first creep.
 */
#include "battle/WaveAnnouncement.h"

#include "battle/RouteChoice.h"

WaveAnnouncement announceWave(const std::vector<TripleRoute>& routes, const WaveInfo& wave,
                              UnitLayer firstCreepLayer) {
    WaveAnnouncement announcement;
    announcement.firstWave = wave.index == 0;
    for (size_t p = 0; p < routes.size(); ++p)
        if (routes[p].type == wave.type) announcement.markerRoutes.push_back(p);
    // The markers are already collected, so a wave without creeps still has them.
    if (wave.routeIndexes.empty()) return announcement;
    const int first = wave.routeIndexes.front();
    for (size_t p = 0; p < routes.size(); ++p)
        if (first >= 0 && static_cast<size_t>(first) == p && routes[p].type == firstCreepLayer)
            announcement.iconRoutes.push_back(p);
    if (announcement.iconRoutes.empty()) {
        if (auto walked = chooseRoutePosition(routes, firstCreepLayer, first))
            announcement.iconRoutes.push_back(*walked);
    }
    return announcement;
}

bool isReplayWave(int waveIndex, unsigned wavesCount) {
    // The division rounds down: of 5 waves, indexes 2, 3 and 4 count.
    return waveIndex >= 0 && static_cast<unsigned>(waveIndex) >= wavesCount / 2;
}
