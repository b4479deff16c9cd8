// Costs of loading the tower catalogue and of the gear item text, both run at start-up
// (the catalogue once, the item text once per owned item on every inventory save).
#include <benchmark/benchmark.h>

#include <string>

#include "battle/mlTowersInfo.h"
#include "engine/FileUtils.h"
#include "progression/GearItem.h"
#include "progression/GearsBase.h"

namespace {

void usePackage() { bw::FileUtils::instance().setSearchPaths({std::string(BW_ASSETS_DIR) + "/"}); }

void BM_TowerCatalogueLoad(benchmark::State& state) {
    usePackage();
    for (auto _ : state) benchmark::DoNotOptimize(mlTowersInfo::shared().load());
}
BENCHMARK(BM_TowerCatalogueLoad)->Unit(benchmark::kMicrosecond);

void BM_GearItemTextRoundTrip(benchmark::State& state) {
    usePackage();
    GearsBase::shared().load(GearsBase::kPath);
    const std::string text = "42 critvalue 3 2 cannon 1234 3600 1700000123 0";
    GearItem item;
    for (auto _ : state) {
        item.deserialize(text);
        benchmark::DoNotOptimize(item.serialize());
    }
}
BENCHMARK(BM_GearItemTextRoundTrip);

}  // namespace
