#include "battlescreen/ChestThresholds.h"

#include <algorithm>

std::vector<int> chestThresholds(unsigned countUnitsOnLevel, int draws, const std::function<int(int, int)>& uniform) {
    int lo = static_cast<int>(countUnitsOnLevel * 0.25);
    int hi = static_cast<int>(countUnitsOnLevel * 0.25 * 3.0);
    std::vector<int> thresholds;
    for (int i = 0; i < draws; ++i) {
        const int r = std::clamp(uniform(lo, hi), lo, hi);
        // "In the lower half of [lo, hi]" compared without dividing by hi - lo, which is 0
        // on small levels; an empty range leaves both bounds where they are.
        if (2 * (r - lo) < hi - lo) lo = r;
        else if (hi > lo) hi = r;
        thresholds.push_back(r);
    }
    std::sort(thresholds.begin(), thresholds.end());
    return thresholds;
}
