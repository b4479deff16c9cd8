// Frame cost of a scroll menu of 200 buttons: an idle frame beside a frame in which the
// finger drags the list (one move, the frame step and the draw list). Compare the two
// rows of one run.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "scenes/ScrollMenu.h"

namespace {

constexpr int kItems = 200;
constexpr float kFrame = 1.0f / 60;

void BM_ScrollMenuFrame(benchmark::State& state) {
    const bool dragging = state.range(0) == 1;
    bw::setLogSink([](const std::string&) {});
    bw::Director::instance().reset();
    bw::FileUtils::instance().setSearchPaths({std::string(BW_TEST_FIXTURES) + "/scenes"});

    auto menu = bw::make_intrusive<ScrollMenu>();
    menu->init();
    menu->setScrollEnabled(true);
    menu->setAllowScrollByX(false);
    menu->setScissorEnabled(true);
    menu->setScissorRect(bw::Rect(0, 0, 400, 600));
    menu->setGrisSize(bw::Size(100, -80));
    menu->setAlignedStartPosition(bw::Vec2(0, 600));
    for (int i = 0; i < kItems; ++i) menu->push("images/plain.png", nullptr)->setContentSize(bw::Size(90, 70));
    menu->align(4);
    auto scene = bw::Scene::create();
    scene->addChild(menu.get());
    auto& director = bw::Director::instance();
    director.runWithScene(scene.get());
    director.step(0);
    bw::RecordingRenderer renderer;

    auto& input = director.getEventDispatcher();
    // The finger stays above where it went down, so the list never meets its limit.
    float y = 100;
    if (dragging) {
        input.injectTouchesBegan({{1, {200, y}}});
        input.injectTouchesMoved({{1, {200, y += 40}}});  // past the drag threshold
    }
    float dir = 10;
    for (auto _ : state) {
        if (dragging) {
            if (y >= 500 || y <= 150) dir = -dir;
            input.injectTouchesMoved({{1, {200, y += dir}}});
        }
        director.step(kFrame);
        renderer.render(*scene);
    }
    if (dragging) input.injectTouchesCancelled({{1, {200, y}}});
    state.SetItemsProcessed(state.iterations() * kItems);
    bw::Director::instance().reset();
    bw::setLogSink(nullptr);
}
BENCHMARK(BM_ScrollMenuFrame)->ArgName("dragging")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
