/*
 * Keeps the parallel queues of a wave in step, adding or removing one entry in each so that their
 * fronts describe the same creep, and turns float scores into whole bounties.
 */
#include "battle/WaveInfo.h"

#include <cmath>
#include <limits>

void WaveInfo::append(const std::string& name, float delay, unsigned score, RouteSubType subtype, int routeIndex,
                      float healthRate) {
    names.push_back(name);
    delays.push_back(delay);
    scores.push_back(score);
    subtypes.push_back(subtype);
    routeIndexes.push_back(routeIndex);
    healthRates.push_back(healthRate);
}

void WaveInfo::popFront() {
    if (names.empty()) return;
    names.pop_front();
    delays.pop_front();
    scores.pop_front();
    subtypes.pop_front();
    routeIndexes.pop_front();
    healthRates.pop_front();
}

float WaveInfo::duration() const {
    float sum = 0;
    for (float d : delays) sum += d;
    return sum;
}

unsigned scoreFromFloat(float score) {
    if (!(score > 0)) return 0;  // negative or NaN
    // Converting a float beyond the range of unsigned is undefined, so huge scores stop at the
    // maximum.
    if (score >= static_cast<float>(std::numeric_limits<unsigned>::max())) return std::numeric_limits<unsigned>::max();
    return static_cast<unsigned>(score);
}
