#pragma once
// The desktop backend: an SDL2 window that executes the engine's draw list, turns mouse
// and keys into injected touches and the back key, and plays audio through SDL_mixer.
#include <memory>
#include <string>

#include "engine/Application.h"

namespace bw {

class Renderer;

struct WindowOptions {
    std::string title = "Bulwarkia";
    int width = 1366;
    int height = 768;
    // Stop after this many seconds of play (0: until the window is closed); for smoke tests.
    float maxSeconds = 0;
    // Step the game in frames of exactly this many seconds, as many as the clock calls
    // for (0: one step per drawn frame, of the time it took). A replay that must match a
    // run of fixed frames elsewhere sets it.
    float fixedStep = 0;
};

// While open it is the application's drawing view: the title and full screen follow the
// game's settings, and minimising or leaving the window sends the game to the background.
class SdlWindow : public View {
public:
    SdlWindow();
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Whether a display can be opened here at all.
    static bool displayAvailable();
    // Opens the window, sets the director's frame size and installs the SDL audio backend.
    bool open(const WindowOptions& options);
    // What the last run() showed: frames presented while the game ran, the seconds it
    // ran, and the SDL draw calls and quads of those frames in all.
    struct RunStats {
        long frames = 0;
        double seconds = 0;
        long drawCalls = 0;
        long quads = 0;
        std::string renderer;  // SDL's name of the renderer in use
        // When the first frame was presented, in seconds of SDL_GetPerformanceCounter().
        double firstFrameClock = 0;
    };
    const RunStats& runStats() const;
    // Runs the frame loop until the window closes, the director ends or maxSeconds pass.
    void run();
    // Saves the last drawn frame as a BMP (for screenshots in tests and bug reports).
    bool saveScreenshot(const std::string& path);

    void setTitle(const std::string& title) override;
    void setFullscreen(bool on) override;
    bool isFullscreen() const override;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace bw
