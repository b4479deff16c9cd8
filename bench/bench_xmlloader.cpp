// The node builder's cost: a 200-node description built from a warm document cache,
// against pugixml's own parse of the same text (the floor), and 1,000 action texts.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

#include <pugixml.hpp>

#include "AllocationCounter.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "scenes/xmlLoader.h"

namespace {

constexpr int kNodes = 200;

// A screen of 200 nodes: groups of sprites and plain nodes with the usual attributes,
// some running an animation, each group with an event list. Without pictures the sprites
// name none, which leaves out the engine's file lookup of each picture.
std::string screenText(bool pictures) {
    const std::string image = pictures ? R"( image="images/plain.png")" : "";
    std::string xml = R"(<screen type="layerext" name="screen"><children>)";
    for (int g = 0; g < kNodes / 5; ++g) {
        const std::string i = std::to_string(g);
        xml += R"(<node type="nodeext" name="group)" + i + R"(" pos=")" + i + R"(x20" z=")" + i + R"("><children>)";
        xml += R"(<node type="sprite" name="icon")" + image + R"( center="0.5x0.5" scale="2x2" opacity="200"/>)";
        xml += R"(<node type="sprite" name="glow")" + image + R"( blending="additive" color="ff8000" action="RepeatForever[Sequence[FadeTo[0.5,100],FadeTo[0.5,255]]]"/>)";
        xml += R"(<node type="node" name="anchor" pos="10x-5" rotation="15" tag=")" + i + R"("/>)";
        xml += R"(<node type="node" name="badge" visible="no" size="30x30" cascadeopacity="yes"/>)";
        xml += R"(</children><events><list name="selected"><setproperty property="visible" value="yes" target="badge"/></list></events></node>)";
    }
    xml += "</children></screen>";
    return xml;
}

class Fixture {
public:
    Fixture() : text(screenText(true)) {
        char folder[] = "/tmp/bw_bench_xml_XXXXXX";
        dir = mkdtemp(folder) ? folder : "/tmp";
        std::ofstream(dir + "/screen.xml") << text;
        std::ofstream(dir + "/plain_screen.xml") << screenText(false);
        bw::FileUtils::instance().setSearchPaths({dir + "/", std::string(BW_TEST_FIXTURES) + "/scenes/"});
        bw::setLogSink([](const std::string&) {});
    }
    ~Fixture() {
        std::remove((dir + "/screen.xml").c_str());
        std::remove((dir + "/plain_screen.xml").c_str());
        rmdir(dir.c_str());
    }
    std::string text;
    std::string dir;
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// Arg 1: with pictures, arg 0: without.
void BM_BuildScreenWarmCache(benchmark::State& state) {
    fixture();
    const char* path = state.range(0) ? "screen.xml" : "plain_screen.xml";
    xmlLoader::load_node(path);  // warm: document parsed, textures loaded
    for (auto _ : state) {
        IntrusivePtr<bw::Node> node = xmlLoader::load_node(path);
        benchmark::DoNotOptimize(node.get());
    }
    state.SetItemsProcessed(state.iterations() * (kNodes + 1));
}
BENCHMARK(BM_BuildScreenWarmCache)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_PugixmlParseSameText(benchmark::State& state) {
    const std::string& text = fixture().text;
    for (auto _ : state) {
        pugi::xml_document doc;
        benchmark::DoNotOptimize(doc.load_buffer(text.data(), text.size()));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_PugixmlParseSameText)->Unit(benchmark::kMicrosecond);

// A build against pugixml's parse of the same file, in turns within one run, as the ratio
// build_over_parse (and the heap allocations of one build). Arg 0: with pictures (1) or without (0); arg 1: cold (1: the document
// and action caches cleared before each build, the textures staying loaded) or warm (0).
void BM_BuildAgainstParse(benchmark::State& state) {
    const Fixture& f = fixture();
    const bool pictures = state.range(0) != 0;
    const bool cold = state.range(1) != 0;
    const char* path = pictures ? "screen.xml" : "plain_screen.xml";
    const std::string text = pictures ? f.text : screenText(false);
    xmlLoader::load_node(path);  // the textures loaded
    using Clock = std::chrono::steady_clock;
    double parse = 0, build = 0;
    long long allocations = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        {
            pugi::xml_document doc;
            benchmark::DoNotOptimize(doc.load_buffer(text.data(), text.size()));
        }
        const auto t1 = Clock::now();
        const long long before = benchsupport::allocations.load(std::memory_order_relaxed);
        if (cold) xmlLoader::clearCache();
        IntrusivePtr<bw::Node> node = xmlLoader::load_node(path);
        benchmark::DoNotOptimize(node.get());
        allocations += benchsupport::allocations.load(std::memory_order_relaxed) - before;
        const auto t2 = Clock::now();
        parse += std::chrono::duration<double, std::micro>(t1 - t0).count();
        build += std::chrono::duration<double, std::micro>(t2 - t1).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["parse_us"] = parse / n;
    state.counters["build_us"] = build / n;
    state.counters["build_over_parse"] = parse > 0 ? build / parse : 0;
    state.counters["allocs_per_build"] = static_cast<double>(allocations) / n;
}
BENCHMARK(BM_BuildAgainstParse)
    ->ArgNames({"pictures", "cold"})
    ->Args({1, 1})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Unit(benchmark::kMicrosecond);

void BM_Parse1000ActionTexts(benchmark::State& state) {
    fixture();
    const char* texts[] = {
        "DelayTime[0.5]",
        "Sequence[MoveBy[0.3,0,20],FadeOut[0.2]]",
        "Spawn[FadeIn[0.3],ScaleTo[0.3,1,1]]",
        "RepeatForever[Sequence[MoveBy[1,0,10],MoveBy[1,0,-10]]]",
        "Sequence[DelayTime[0.5..1.5],Spawn[FadeIn[0.3],ScaleTo[0.3,1,1]],RemoveSelf[]]",
        "EaseInOut[MoveTo[0.5,100,200],2]",
        "Repeat[Sequence[TintTo[0.2,255,0,0],TintTo[0.2,255,255,255]],3]",
        "BounceOut[JumpBy[1,0,0,30,2]]",
        "Sequence[Show[],Blink[1,4],Hide[]]",
        "Animate[0.4,[indexes:anim/walk_.png,01:03]]",
    };
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) benchmark::DoNotOptimize(xmlLoader::load_action(texts[i % 10]).get());
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Parse1000ActionTexts)->Unit(benchmark::kMicrosecond);

}  // namespace
