/*
 * Runs the game in an SDL window. open() brings up SDL, window, renderer and audio in that order
 * and registers the window as the application's view; run() then loops until a quit event, the
 * director's end or a time limit. Each pass drains the event queue into touches, wheel turns and
 * back keys, steps the director by real or fixed time, and draws through the renderer. Positions
 * and frame sizes are handed over in output pixels, not window units.
 */
#include "engine_sdl/SdlWindow.h"

#include <SDL.h>

#include <cstdlib>

#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"
#include "engine_sdl/SdlAudio.h"
#include "engine_sdl/SdlRenderer.h"

namespace bw {

struct SdlWindow::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<SdlRenderer> renderer;
    SdlWindow::RunStats stats;
    WindowOptions options;
    // True from a left press until its release or cancellation; moves and releases are passed on
    // only while it is set.
    bool mouseDown = false;
};

namespace {

// Mouse events come in window units, the frame size in output pixels; they differ on
// high-density screens.
Vec2 framePoint(SDL_Window* window, SDL_Renderer* renderer, int x, int y) {
    int ww = 0, wh = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_GetRendererOutputSize(renderer, &pw, &ph);
    // A window 800 units wide with 1600 output pixels gives 2, so x = 100 becomes 200. A zero
    // window size falls back to 1 rather than dividing by zero.
    const float sx = ww > 0 ? static_cast<float>(pw) / static_cast<float>(ww) : 1.0f;
    const float sy = wh > 0 ? static_cast<float>(ph) / static_cast<float>(wh) : 1.0f;
    return {static_cast<float>(x) * sx, static_cast<float>(y) * sy};
}

}  // namespace

SdlWindow::SdlWindow() : _impl(std::make_unique<Impl>()) {}

SdlWindow::~SdlWindow() {
    if (Application::getView() == this) Application::setView(nullptr);
    // The SdlRenderer destroys its textures through SDL, so it must go before the SDL_Renderer
    // that owns them, which in turn goes before the window.
    _impl->renderer.reset();
    if (_impl->sdl) SDL_DestroyRenderer(_impl->sdl);
    if (_impl->window) SDL_DestroyWindow(_impl->window);
    // The pointer serves only as a flag here: it is set just when SDL started and open() has not
    // already called SDL_Quit itself.
    if (_impl->window) SDL_Quit();
}

// Only looks at the environment: a variable that is set but empty counts as no display, and no
// connection is tried.
bool SdlWindow::displayAvailable() {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (display && *display) || (wayland && *wayland);
}

bool SdlWindow::open(const WindowOptions& options) {
    _impl->options = options;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_EVENTS) != 0) {
        logf("window: cannot start SDL [%s]", SDL_GetError());
        return false;
    }
    _impl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     options.width, options.height, SDL_WINDOW_RESIZABLE);
    if (!_impl->window) {
        logf("window: cannot open a window [%s]", SDL_GetError());
        SDL_Quit();
        return false;
    }
    _impl->sdl = SDL_CreateRenderer(_impl->window, -1, SDL_RENDERER_PRESENTVSYNC);
    // The software renderer is the fallback when no renderer with vertical sync can be created.
    if (!_impl->sdl) _impl->sdl = SDL_CreateRenderer(_impl->window, -1, SDL_RENDERER_SOFTWARE);
    if (!_impl->sdl) {
        logf("window: no renderer [%s]", SDL_GetError());
        // The window stays set on this path, so the destructor is what closes it and shuts SDL
        // down.
        return false;
    }
    _impl->renderer = std::make_unique<SdlRenderer>(_impl->sdl);
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(_impl->sdl, &info) == 0 && info.name) _impl->stats.renderer = info.name;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(_impl->sdl, &w, &h);
    Director::instance().setFrameSize(Size(static_cast<float>(w), static_cast<float>(h)));
    auto audio = std::make_unique<SdlAudio>();
    // Without a device the new object is dropped and the audio backend already in place stays.
    if (audio->ok()) setAudioBackend(std::move(audio));
    Application::setView(this);
    return true;
}

void SdlWindow::setTitle(const std::string& title) {
    if (_impl->window) SDL_SetWindowTitle(_impl->window, title.c_str());
}

// The desktop's own size, not a mode change: switching is instant and the show-all
// letterbox follows the new frame size.
void SdlWindow::setFullscreen(bool on) {
    if (!_impl->window || on == isFullscreen()) return;
    if (SDL_SetWindowFullscreen(_impl->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        logf("window: cannot switch full screen [%s]", SDL_GetError());
        return;
    }
    // The frame size is updated at once, so the caller need not wait for run() to meet the size
    // event.
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(_impl->sdl, &w, &h);
    if (w > 0 && h > 0) Director::instance().setFrameSize(Size(static_cast<float>(w), static_cast<float>(h)));
}

bool SdlWindow::isFullscreen() const {
    return _impl->window && (SDL_GetWindowFlags(_impl->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void SdlWindow::run() {
    auto& director = Director::instance();
    auto& input = director.getEventDispatcher();
    Uint64 last = SDL_GetPerformanceCounter();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    double played = 0;
    double owed = 0;  // clock time not yet stepped (fixed steps only)
    bool quit = false;
    while (!quit && !director.isEnded()) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT: quit = true; break;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                        int w = 0, h = 0;
                        // The size is asked of the renderer because the event carries window
                        // units.
                        SDL_GetRendererOutputSize(_impl->sdl, &w, &h);
                        director.setFrameSize(Size(static_cast<float>(w), static_cast<float>(h)));
                    } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                               e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                        if (_impl->mouseDown) {
                            // The release may never arrive: the finger is cancelled, not left down.
                            _impl->mouseDown = false;
                            // With mouseDown cleared first, a late button release cannot end a
                            // touch that was already cancelled.
                            input.injectCancelAllTouches();
                        }
                        if (Application* app = Application::getInstance()) app->enterBackground();
                    } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                               e.window.event == SDL_WINDOWEVENT_RESTORED) {
                        if (Application* app = Application::getInstance()) app->enterForeground();
                    }
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    if (e.button.button == SDL_BUTTON_LEFT) {
                        _impl->mouseDown = true;
                        input.injectFrameTouches(TouchPhase::Began,
                                                 {{0, framePoint(_impl->window, _impl->sdl, e.button.x, e.button.y)}});
                    }
                    break;
                case SDL_MOUSEMOTION:
                    // Touch has no hover, so movement without the left button held is dropped.
                    if (_impl->mouseDown)
                        input.injectFrameTouches(TouchPhase::Moved,
                                                 {{0, framePoint(_impl->window, _impl->sdl, e.motion.x, e.motion.y)}});
                    break;
                case SDL_MOUSEBUTTONUP:
                    // The right button is the back key, as Escape is.
                    if (e.button.button == SDL_BUTTON_RIGHT) input.injectBackKey();
                    if (e.button.button == SDL_BUTTON_LEFT && _impl->mouseDown) {
                        _impl->mouseDown = false;
                        input.injectFrameTouches(TouchPhase::Ended,
                                                 {{0, framePoint(_impl->window, _impl->sdl, e.button.x, e.button.y)}});
                    }
                    break;
                case SDL_MOUSEWHEEL: {
                    int mx = 0, my = 0;
                    SDL_GetMouseState(&mx, &my);
                    // Away from the user zooms in, whatever the system's scrolling direction.
                    const int turned = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
                    const float notches = static_cast<float>(turned);
                    input.injectFrameWheel(notches, framePoint(_impl->window, _impl->sdl, mx, my));
                    break;
                }
                // Acting on release gives one back key per press; a held key repeats only its down
                // event.
                case SDL_KEYUP:
                    if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK ||
                        e.key.keysym.sym == SDLK_BACKSPACE)
                        input.injectBackKey();
                    if (e.key.keysym.sym == SDLK_F11)
                        if (Application* app = Application::getInstance()) app->applicationFullscreenKey();
                    break;
                default: break;
            }
        }
        // In the background the frame loop is stopped: wait for events instead of spinning,
        // and keep showing the still frame should the window be uncovered.
        if (!director.isAnimating()) {
            // The null argument leaves the event in the queue for SDL_PollEvent on the next pass;
            // 50 ms is the longest wait.
            SDL_WaitEventTimeout(nullptr, 50);
            director.drawScene(*_impl->renderer);
            // Restarting the clock here keeps time spent in the background out of the first step
            // after resuming.
            last = SDL_GetPerformanceCounter();
            // Each background pass counts as 0.05 s, the length of a full wait, so a time limit
            // still ends the run while the director is not animating.
            if (_impl->options.maxSeconds > 0) played += 0.05;
            if (_impl->options.maxSeconds > 0 && played >= _impl->options.maxSeconds) quit = true;
            continue;
        }
        Uint64 now = SDL_GetPerformanceCounter();
        double dt = static_cast<double>(now - last) / freq;
        last = now;
        if (dt > 0.1) dt = 0.1;  // a stalled frame (window dragged) must not jump the battle
        // The capped time is what counts, so a two-second stall adds 0.1 s to the run's length.
        played += dt;
        const double fixed = _impl->options.fixedStep;
        if (fixed > 0) {
            owed += dt;
            bool stepped = false;
            // With a step of 0.02 and 0.05 owed, this steps twice and carries about 0.01 to the
            // next pass. The cap on dt also bounds the catching up: at most about 0.12 is owed,
            // hence some five steps.
            for (; owed >= fixed; owed -= fixed, stepped = true) director.step(_impl->options.fixedStep);
            // Nothing new to show before the next step is due.
            if (!stepped) {
                // Sleeping briefly avoids a busy wait. The time limit is not tested on this path;
                // it is met after the next drawn frame.
                SDL_Delay(1);
                continue;
            }
        } else {
            director.step(static_cast<float>(dt));
        }
        director.drawScene(*_impl->renderer);
        // This is the counter's absolute reading in seconds, not time since run() began, so it
        // means something only against another reading of the same counter.
        if (_impl->stats.frames++ == 0) _impl->stats.firstFrameClock = static_cast<double>(SDL_GetPerformanceCounter()) / freq;
        // The renderer's figures cover one frame, so they are summed here; frames drawn in the
        // background are left out.
        _impl->stats.drawCalls += _impl->renderer->lastFrameStats().drawCalls;
        _impl->stats.quads += _impl->renderer->lastFrameStats().quads;
        _impl->stats.seconds = played;
        if (_impl->options.maxSeconds > 0 && played >= _impl->options.maxSeconds) quit = true;
    }
}

const SdlWindow::RunStats& SdlWindow::runStats() const { return _impl->stats; }

// Needs a successful open(), since it reads from the renderer. The surface has the same pixel
// format as the read, so the pixels land in it directly, and it is freed whether or not reading
// and saving succeed.
bool SdlWindow::saveScreenshot(const std::string& path) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(_impl->sdl, &w, &h);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return false;
    bool ok = SDL_RenderReadPixels(_impl->sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) == 0 &&
              SDL_SaveBMP(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace bw
