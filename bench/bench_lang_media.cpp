// Text lookup and frame lookup: both run for every text and picture a screen builds.
#include <benchmark/benchmark.h>

#include "engine/FileUtils.h"
#include "lang/Language.h"
#include "media/ImageManager.h"

namespace {

Language& loadedLanguage() {
    // The lambda runs on the first call only and the object is never deleted, so the benchmarks
    // share one loaded language. The search path has to be set before load(), and the first
    // callback answers a fixed "ru" to keep the result independent of the machine.
    static Language* lang = [] {
        bw::FileUtils::instance().setSearchPaths({std::string(BW_TEST_FIXTURES) + "/lang/basic"});
        auto* l = new Language(Language::Environment{[] { return std::string("ru"); }, nullptr, nullptr});
        l->load();
        return l;
    }();
    return *lang;
}

void BM_StringOfRow(benchmark::State& state) {
    Language& lang = loadedLanguage();
    for (auto _ : state) benchmark::DoNotOptimize(lang.string("twice", 10));
}
BENCHMARK(BM_StringOfRow);

void BM_StringWithEmbeddedIdentifiers(benchmark::State& state) {
    Language& lang = loadedLanguage();
    const std::string text = "Level #hello#: #nested# and #extra#, not #unknown_marker#";
    for (auto _ : state) benchmark::DoNotOptimize(lang.string(text, 10));
}
BENCHMARK(BM_StringWithEmbeddedIdentifiers);

void BM_SpriteFrameLookup(benchmark::State& state) {
    bw::FileUtils::instance().setSearchPaths({std::string(BW_TEST_FIXTURES) + "/media"});
    ImageManager images;
    images.load_plist("ui.plist", "images");
    // The part before "::" is the name passed to load_plist() above; a change to one needs the
    // same change in the other.
    for (auto _ : state) benchmark::DoNotOptimize(images.spriteFrame("images::button.png"));
}
BENCHMARK(BM_SpriteFrameLookup);

}  // namespace
