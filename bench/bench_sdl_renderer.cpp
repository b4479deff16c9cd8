// The window's renderer, on a hidden window's renderer under a display (Xvfb will do) or
// else SDL's software renderer (the label names the one measured):
//  - the busiest moment of the heaviest shipped level: quads, SDL draw calls and texture
//    switches per frame (the calls an unbatched renderer makes equal the quads; an
//    order-keeping geometry batching cannot go below the switches plus one; on the
//    software renderer upright quads go out as copies, one call each);
//  - 10,000 sprites of one picture through the node tree and our renderer, against a plain
//    loop of SDL_RenderCopy of the same sprites with the very texture ours uploaded, in
//    turns in one run, both sides clearing and presenting: rendercopy_over_ours is the
//    plain loop's time over our whole frame (visit, list, submit; 1.0 or more: ours is no
//    slower). Beside them: the draw list alone (node visit, sort) and one prepared
//    SDL_RenderGeometry call of the same quads, the floor of any renderer drawing through it.
//   SDL_VIDEODRIVER=dummy build/bench/bench_sdl_renderer        (software)
//   xvfb-run -a -s "-screen 0 1366x768x24" build/bench/bench_sdl_renderer   (OpenGL, llvmpipe)
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "BusyBattle.h"
#include "engine/Director.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine_sdl/SdlRenderer.h"

namespace {

using benchsupport::BusyBattle;
using benchsupport::busiestFrame;

constexpr int kWidth = 1366, kHeight = 768;

// A renderer of the design size: with a display (say Xvfb), a hidden window's renderer,
// accelerated when the system has one; without, SDL's software renderer over a surface.
class Canvas {
public:
    Canvas() {
        if (SDL_WasInit(SDL_INIT_VIDEO) || SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
            window = SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN);
        if (window) sdl = SDL_CreateRenderer(window, -1, 0);
        if (!sdl) {
            surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
            sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        }
        SDL_RendererInfo info{};
        if (sdl && SDL_GetRendererInfo(sdl, &info) == 0) name = info.name;
        bw::Director::instance().setFrameSize(bw::Size(kWidth, kHeight));
    }
    ~Canvas() {
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
        if (window) SDL_DestroyWindow(window);
    }
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::string name = "none";
};

void BM_BusiestFrameDrawCalls(benchmark::State& state) {
    BusyBattle battle(busiestFrame());
    Canvas canvas;
    if (!canvas.sdl) return state.SkipWithError(SDL_GetError());
    state.SetLabel(canvas.name);
    bw::SdlRenderer renderer(canvas.sdl);
    double quads = 0, calls = 0, switches = 0;
    for (auto _ : state) {
        battle.step();
        bw::Director::instance().drawScene(renderer);
        const bw::SdlRenderer::FrameStats& s = renderer.lastFrameStats();
        quads += s.quads;
        calls += s.drawCalls;
        switches += s.textureSwitches;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["units"] = static_cast<double>(battle.board().units().size());
    state.counters["quads_per_frame"] = quads / n;
    state.counters["draw_calls_per_frame"] = calls / n;
    state.counters["texture_switches_per_frame"] = switches / n;
    state.counters["calls_over_switches"] = switches > 0 ? calls / switches : 0;
}
BENCHMARK(BM_BusiestFrameDrawCalls)->Iterations(120)->Unit(benchmark::kMillisecond);

constexpr int kSprites = 10000;
constexpr int kSpriteSide = 8;

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_TenThousandSprites(benchmark::State& state) {
    bw::Director::instance().reset();
    bw::Director::instance().setDesignResolutionSize(kWidth, kHeight);
    Canvas canvas;
    if (!canvas.sdl) return state.SkipWithError(SDL_GetError());
    std::vector<uint8_t> pixels;
    for (int i = 0; i < kSpriteSide * kSpriteSide; ++i) pixels.insert(pixels.end(), {200, 120, 40, 255});
    IntrusivePtr<bw::Texture> texture =
        bw::Texture::createGenerated("bench-sprite", kSpriteSide, kSpriteSide, [pixels] { return pixels; });
    // The same sprites both ways: a grid over the whole surface.
    auto root = bw::Node::create();
    std::vector<SDL_Rect> rects;
    for (int i = 0; i < kSprites; ++i) {
        const int x = (i * 13) % (kWidth - kSpriteSide), y = (i * 7) % (kHeight - kSpriteSide);
        auto sprite = bw::Sprite::createWithTexture(texture.get());
        sprite->setAnchorPoint({0, 0});
        sprite->setPosition(static_cast<float>(x), static_cast<float>(kHeight - kSpriteSide - y));
        root->addChild(sprite.get());
        rects.push_back({x, y, kSpriteSide, kSpriteSide});
    }
    state.SetLabel(canvas.name);
    bw::SdlRenderer renderer(canvas.sdl);
    // The plain loop draws the very texture ours uploaded (same pixel format, blend mode and
    // sampling, as our first frame left them), so only the way of drawing differs.
    renderer.render(*root);
    SDL_Texture* plain = renderer.uploadedTexture(*texture);
    if (!plain) return state.SkipWithError("the sprite was not uploaded");
    using Clock = std::chrono::steady_clock;
    // The floor of any renderer that draws through SDL_RenderGeometry: the same quads,
    // prepared once, in one call.
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    for (const SDL_Rect& r : rects) {
        const int first = static_cast<int>(vertices.size());
        const float x0 = static_cast<float>(r.x), y0 = static_cast<float>(r.y);
        const float x1 = x0 + kSpriteSide, y1 = y0 + kSpriteSide;
        const SDL_Color white{255, 255, 255, 255};
        vertices.push_back({{x0, y1}, white, {0, 1}});
        vertices.push_back({{x1, y1}, white, {1, 1}});
        vertices.push_back({{x0, y0}, white, {0, 0}});
        vertices.push_back({{x1, y0}, white, {1, 0}});
        for (int k : {0, 1, 2, 2, 1, 3}) indices.push_back(first + k);
    }
    std::vector<double> ours, copies, lists, geometry;
    bw::RecordingRenderer recorder;
    for (auto _ : state) {
        const auto l0 = Clock::now();
        recorder.render(*root);
        lists.push_back(std::chrono::duration<double, std::milli>(Clock::now() - l0).count());
        const auto t0 = Clock::now();
        renderer.render(*root);
        const auto t1 = Clock::now();
        SDL_SetRenderDrawColor(canvas.sdl, 0, 0, 0, 255);
        SDL_RenderClear(canvas.sdl);
        for (const SDL_Rect& r : rects) SDL_RenderCopy(canvas.sdl, plain, nullptr, &r);
        SDL_RenderPresent(canvas.sdl);
        const auto t2 = Clock::now();
        SDL_RenderClear(canvas.sdl);
        SDL_RenderGeometry(canvas.sdl, plain, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                           static_cast<int>(indices.size()));
        SDL_RenderPresent(canvas.sdl);
        geometry.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t2).count());
        ours.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        copies.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
    state.counters["ours_ms"] = median(ours);
    state.counters["rendercopy_ms"] = median(copies);
    state.counters["rendercopy_over_ours"] = median(ours) > 0 ? median(copies) / median(ours) : 0;
    state.counters["draw_list_ms"] = median(lists);
    state.counters["one_geometry_call_ms"] = median(geometry);
    state.counters["draw_calls"] = renderer.lastFrameStats().drawCalls;
    bw::Director::instance().reset();
}
BENCHMARK(BM_TenThousandSprites)->Iterations(40)->Unit(benchmark::kMillisecond);

}  // namespace
