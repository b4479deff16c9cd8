// The game. With a display it opens a window on the title screen; without one it plays
// level 1 headless with the built-in player and prints how the battle went.
//   bulwarkia [--package DIR] [--headless] [--level N] [--seconds N] [--screenshot FILE.bmp]
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/desktop/DesktopGame.h"
#include "battle/sim/BattleSim.h"
#include "engine/Director.h"
#include "engine/Log.h"

#ifdef BW_HAVE_SDL
#include "engine_sdl/SdlWindow.h"
#endif

#ifndef BW_PACKAGE_DIR
#define BW_PACKAGE_DIR "assets"
#endif
#ifndef BW_GENERATED_DIR
#define BW_GENERATED_DIR ""
#endif

namespace {

int runHeadless(const std::string& package) {
    std::printf("bulwarkia: no display here, so this plays level 1 headless with the scripted player.\n");
    std::vector<std::string> args{"--package", package, "--level", "0", "--script", package + "/scripts/level0.txt"};
    std::string out, err;
    int status = runSimCommand(args, out, err);
    std::fputs(out.c_str(), stdout);
    std::fputs(err.c_str(), stderr);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    std::string package = BW_PACKAGE_DIR;
    bool headless = false;
    float seconds = 0;
    int level = -1;
    std::string screenshot;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--package" && i + 1 < argc) package = argv[++i];
        else if (a == "--headless") headless = true;
        else if (a == "--seconds" && i + 1 < argc) seconds = static_cast<float>(std::atof(argv[++i]));
        else if (a == "--level" && i + 1 < argc) level = std::atoi(argv[++i]);
        else if (a == "--screenshot" && i + 1 < argc) screenshot = argv[++i];
        else {
            std::fprintf(stderr,
                         "usage: bulwarkia [--package DIR] [--headless] [--level N] [--seconds N] [--screenshot FILE.bmp]\n");
            return 2;
        }
    }
#ifdef BW_HAVE_SDL
    if (!headless && bw::SdlWindow::displayAvailable()) {
        bw::SdlWindow window;
        bw::WindowOptions options;
        options.maxSeconds = seconds;
        if (window.open(options)) {
            auto& director = bw::Director::instance();
            director.initDesignResolutionForFrame();
            if (!desktop::bootGame({package, BW_GENERATED_DIR})) return 2;
            desktop::showTitle();
            if (level >= 0) desktop::showBattle(level, GameMode::normal);
            window.run();
            if (!screenshot.empty() && !window.saveScreenshot(screenshot))
                bw::logf("bulwarkia: cannot save the screenshot [%s]", screenshot.c_str());
            return 0;
        }
        bw::log("bulwarkia: the window could not be opened; playing headless instead");
    }
#endif
    return runHeadless(package);
}
