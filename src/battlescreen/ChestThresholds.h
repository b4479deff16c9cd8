#pragma once
// The kill counts at which a battle drops a chest: `draws` values picked between a
// quarter and three quarters of the creeps a level sends, each draw narrowing the range
// toward the side it fell on, in ascending order.
#include <functional>
#include <vector>

// `uniform(lo, hi)` draws an integer in [lo, hi].
std::vector<int> chestThresholds(unsigned countUnitsOnLevel, int draws, const std::function<int(int, int)>& uniform);
