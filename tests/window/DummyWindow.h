#pragma once
// Window tests on SDL's dummy video and audio drivers, so they need no display.
#include <cstdlib>

#include "engine/Director.h"
#include "engine_sdl/SdlWindow.h"

namespace windowtest {

// Selects the dummy drivers, starts from a fresh director and gives the options of a small
// window that runs for `seconds` (0: until closed).
inline bw::WindowOptions dummyWindow(float seconds = 0) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    bw::Director::instance().reset();
    bw::WindowOptions options;
    options.width = 320;
    options.height = 180;
    options.maxSeconds = seconds;
    return options;
}

// An empty scene for the window to run.
inline void runEmptyScene() {
    auto scene = bw::Scene::create();
    bw::Director::instance().runWithScene(scene.get());
}

}  // namespace windowtest
