#include "progression/GearRoll.h"

#include <utility>
#include <vector>

#include "engine/Log.h"
#include "engine/Random.h"
#include "progression/GearKinds.h"
#include "progression/GearsBase.h"

namespace {
// Rounds without a candidate before giving up; with weights on a sane scale the chance
// of reaching it is nil, so hitting it means weights far too small for their scale.
constexpr int kMaxRounds = 10000;
}  // namespace

void rollTheDiceForGear(std::string& kind, int& level) {
    kind.clear();
    level = 0;
    const GearsBase& base = GearsBase::shared();
    if (!base.hasDropWeights()) return;
    const int scale = static_cast<int>(base.probability());
    auto& random = bw::gameRandom();
    std::vector<std::pair<const char*, int>> candidates;
    for (int round = 0; round < kMaxRounds && candidates.empty(); ++round) {
        for (int l = 1; l <= static_cast<int>(base.maxLevel()); ++l) {
            for (const char* k : gear::kAwardOrder) {
                const int r = random.next31() % scale;
                if (r < base.probabilityOf(k, l)) candidates.emplace_back(k, l);
            }
        }
    }
    if (candidates.empty()) {
        bw::logf("rollTheDiceForGear: no gear drawn in [%d] rounds (largest weight [%g]), no gear", kMaxRounds,
                 static_cast<double>(base.probability()));
        return;
    }
    const auto& chosen = candidates[static_cast<size_t>(random.next31()) % candidates.size()];
    kind = chosen.first;
    level = chosen.second;
}
