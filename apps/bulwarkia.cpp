// The game. With a display it opens a window on the title screen; without one the
// simulator's autopilot (or the --demo script) plays the first level (or --level N, in
// --mode) headless, prints how the battle went and draws its timeline picture.
//   bulwarkia [--package DIR] [--headless] [--map] [--level N [--mode hard] [--demo SCRIPT]] [--seconds N] [--screenshot FILE.bmp]
//             [--window WxH]
// --map opens the campaign map instead of the title screen. --window opens the window at
// that size (1366x768 by default); more than 1.5 times that takes the 2x pictures.
// --demo plays a simulator script's orders in the window (with --level): from the
// simulator's seed and at its frame time, the battle the simulator plays with that script.
// --ui-autopilot without --level plays the whole campaign through the screens on a fresh
// save of its own (unless $BULWARKIA_SAVE_DIR names one), from the title to the last
// level's hard mode, and prints the simulator's per-level table of what it played; with no
// display it does the same headless. With --level N it plays that battle only, through
// taps on the battle screen, carrying out the level's shipped script as a player would.
// --fast taps each battle's 2x button first. --stats prints the frames the window
// presented and what the battle reached.
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "app/DesktopLaunch.h"
#include "battlescreen/HealthBarLook.h"
#include "battle/ScoreCounter.h"
#include "battle/Unit.h"
#include "battle/UnitType.h"
#include "battle/sim/BattleSim.h"
#include "battle/sim/SimAll.h"
#include "battlescreen/BattleUiPilot.h"
#include "battlescreen/GameScene.h"
#include "battlescreen/ScreenDemo.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "factory/Factory.h"
#include "progression/CampaignUiPilot.h"

#ifdef BW_HAVE_SDL
#include <SDL.h>

#include "app/ContentPaths.h"
#include "engine_sdl/SdlWindow.h"
#endif

#ifndef BW_PACKAGE_DIR
#define BW_PACKAGE_DIR "assets"
#endif
#ifndef BW_GENERATED_DIR
#define BW_GENERATED_DIR ""
#endif

namespace {

// Beside the build's generated pictures (the build folder), else in the temporary folder.
std::string timelinePath(int level) {
    const std::string name = "level" + std::to_string(level) + "-timeline.svg";
    const std::filesystem::path generated(BW_GENERATED_DIR);
    std::error_code ec;
    if (!generated.empty() && std::filesystem::is_directory(generated.parent_path(), ec))
        return (generated.parent_path() / name).string();
    return (std::filesystem::temp_directory_path(ec) / name).string();
}

// The simulator plays the level: the script's orders when there is one, else the autopilot's.
int runHeadless(const std::string& package, int level, GameMode mode, const std::string& script) {
    if (script.empty())
        std::printf("bulwarkia: no window (no display, or --headless): the autopilot plays level %d.\n", level);
    else
        std::printf("bulwarkia: no window (no display, or --headless): the script plays level %d.\n", level);
    const std::string timeline = timelinePath(level);
    std::vector<std::string> args{"--package", package, "--level", std::to_string(level), "--timeline", timeline};
    if (mode == GameMode::hard) args.insert(args.end(), {"--mode", "hard"});
    if (script.empty()) args.push_back("--autopilot");
    else args.insert(args.end(), {"--script", script});
    // The pictures drawn at build time, as the window would find them.
    std::error_code ec;
    if (std::filesystem::is_directory(BW_GENERATED_DIR, ec)) args.insert(args.end(), {"--pictures", BW_GENERATED_DIR});
    std::string out, err;
    int status = runSimCommand(args, out, err);
    std::fputs(out.c_str(), stdout);
    std::fputs(err.c_str(), stderr);
    if (status == 0) std::printf("Open %s in a browser to see the battle over time.\n", timeline.c_str());
    return status;
}

// The campaign autopilot plays on a save of its own, so the player's progress is never
// touched: a scratch folder removed afterwards, unless $BULWARKIA_SAVE_DIR names one.
class PilotSave {
public:
    PilotSave() {
        if (const char* given = std::getenv("BULWARKIA_SAVE_DIR"); given && *given) return;
        std::error_code ec;
        std::string pattern = (std::filesystem::temp_directory_path(ec) / "bulwarkia-pilot-XXXXXX").string();
        if (const char* made = mkdtemp(pattern.data())) {
            scratch = made;
            setenv("BULWARKIA_SAVE_DIR", made, 1);
        }
    }
    ~PilotSave() {
        std::error_code ec;
        if (!scratch.empty()) std::filesystem::remove_all(scratch, ec);
    }

private:
    std::string scratch;
};

// Starts the campaign autopilot on the running title; it prints its table when done and
// ends the game. Null (and a log line) when the package cannot be played so.
IntrusivePtr<CampaignUiPilot> startCampaignPilot(const std::string& package, bool fast, int& status) {
    CampaignUiPilot::Options options;
    options.package = package;
    options.fast = fast;
    std::string error;
    IntrusivePtr<CampaignUiPilot> pilot = CampaignUiPilot::start(options, error);
    if (!pilot) {
        bw::logf("bulwarkia: the interface autopilot cannot play: %s", error.c_str());
        status = 2;
        return nullptr;
    }
    CampaignUiPilot* self = pilot.get();
    pilot->onFinished = [self, &status] {
        std::fputs(self->report().c_str(), stdout);
        std::fflush(stdout);
        status = self->problems().empty() ? 0 : 1;
        bw::Director::instance().end();
    };
    return pilot;
}

// The campaign through the screens without a window, at the simulator's frame time.
int runHeadlessCampaign(const std::string& package, bool fast) {
    std::printf("bulwarkia: no window (no display, or --headless): the interface autopilot plays the campaign.\n");
    std::fflush(stdout);
    PilotSave save;
    auto& director = bw::Director::instance();
    director.setFrameSize(bw::Size(1366, 768));
    AppDelegate app({package, BW_GENERATED_DIR});
    if (!app.applicationDidFinishLaunching()) return 2;
    int status = 0;
    IntrusivePtr<CampaignUiPilot> pilot = startCampaignPilot(package, fast, status);
    if (!pilot) return status;
    while (!pilot->isFinished() && !director.isEnded()) director.step(static_cast<float>(ScreenDemo::kFrameTime));
    return status;
}

int towers(const GameBoard& board) {
    return static_cast<int>(std::count_if(board.units().begin(), board.units().end(),
                                          [](const UnitPointer& u) { return u && u->getType() == UnitType::tower; }));
}

// On stderr: what the window showed and how far the battle on screen got.
void printRunStats(const bw::SdlWindow::RunStats& run, double startClock) {
    const double fps = run.seconds > 0 ? run.frames / run.seconds : 0;
    if (run.frames > 0) std::fprintf(stderr, "window: first frame %.3f s after the start\n", run.firstFrameClock - startClock);
    std::fprintf(stderr, "window: %ld frames presented in %.2f s (%.1f per second) by the %s renderer, %.1f draw calls and %.1f quads per frame\n",
                 run.frames, run.seconds, fps, run.renderer.c_str(), run.frames ? double(run.drawCalls) / run.frames : 0.0,
                 run.frames ? double(run.quads) / run.frames : 0.0);
    auto* scene = dynamic_cast<GameScene*>(bw::Director::instance().getRunningScene());
    if (!scene || !scene->getGameLayer()) return;
    GameBoard& board = scene->getGameLayer()->getGameBoard();
    const auto* pilot = dynamic_cast<const BattleUiPilot*>(scene->getChildByName("uipilot"));
    std::fprintf(stderr, "battle: level %d, %.1f s of battle time, %d tower(s), %d tap(s), lives %d\n", scene->getLevelIndex(),
                 pilot ? pilot->battleTime() : 0.0, towers(board), pilot ? pilot->taps() : 0,
                 ScoreCounter::shared().getMoney(ScoreCounter::kLives));
}

}  // namespace

int main(int argc, char** argv) {
#ifdef BW_HAVE_SDL
    const double startClock = static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
#endif
    containContentPaths();
    std::string package = BW_PACKAGE_DIR;
    bool headless = false;
    bool map = false;
    float seconds = 0;
    int level = -1;
    std::string screenshot;
    std::string demo;
    bool pilot = false, fast = false, stats = false;
    int windowWidth = 0, windowHeight = 0;
    GameMode mode = GameMode::normal;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--package" && i + 1 < argc) package = argv[++i];
        else if (a == "--headless") headless = true;
        else if (a == "--map") map = true;
        else if (a == "--seconds" && i + 1 < argc) seconds = static_cast<float>(std::atof(argv[++i]));
        else if (a == "--level" && i + 1 < argc) level = std::atoi(argv[++i]);
        else if (a == "--screenshot" && i + 1 < argc) screenshot = argv[++i];
        else if (a == "--demo" && i + 1 < argc) demo = argv[++i];
        else if (a == "--ui-autopilot") pilot = true;
        else if (a == "--fast") fast = true;
        else if (a == "--stats") stats = true;
        else if (a == "--window" && i + 1 < argc) {
            const std::string size = argv[++i];
            char rest = 0;
            if (std::sscanf(size.c_str(), "%dx%d%c", &windowWidth, &windowHeight, &rest) != 2 || windowWidth < 320 ||
                windowHeight < 240 || windowWidth > 8192 || windowHeight > 8192) {
                std::fprintf(stderr, "bulwarkia: window size [%s] is not WxH between 320x240 and 8192x8192\n",
                             size.c_str());
                return 2;
            }
        }
        else if (a == "--mode" && i + 1 < argc) {
            const std::string m = argv[++i];
            if (m != "hard" && m != "normal") {
                std::fprintf(stderr, "bulwarkia: unknown mode [%s]: normal or hard\n", m.c_str());
                return 2;
            }
            mode = m == "hard" ? GameMode::hard : GameMode::normal;
        }
        else {
            std::fprintf(stderr,
                         "usage: bulwarkia [--package DIR] [--headless] [--map] [--level N] [--mode hard] [--seconds N] [--screenshot FILE.bmp] [--demo SCRIPT] [--ui-autopilot [--fast]] [--stats] [--window WxH]\n");
            return 2;
        }
    }
    if (!demo.empty() && level < 0) {
        std::fprintf(stderr, "bulwarkia: --demo [%s] needs --level N: a script plays one level\n", demo.c_str());
        return 2;
    }
    const bool campaignPilot = pilot && level < 0;
#ifdef BW_HAVE_SDL
    if (!headless && bw::SdlWindow::displayAvailable()) {
        std::optional<PilotSave> pilotSave;
        if (campaignPilot) pilotSave.emplace();
        bw::SdlWindow window;
        bw::WindowOptions options;
        options.maxSeconds = seconds;
        // A demo and the campaign autopilot step at the simulator's frame time, so the
        // window shows the simulator's battles.
        if ((level >= 0 && !demo.empty()) || campaignPilot) options.fixedStep = static_cast<float>(ScreenDemo::kFrameTime);
        if (windowWidth > 0) {
            options.width = windowWidth;
            options.height = windowHeight;
        }
        if (window.open(options)) {
            std::error_code ec;
            if (!std::filesystem::is_directory(std::filesystem::path(package) / "ini", ec)) {
                bw::logf("bulwarkia: package [%s] has no ini/ folder", package.c_str());
                return 2;
            }
            AppDelegate app({package, BW_GENERATED_DIR});
            app.applicationDidFinishLaunching();
            auto& director = bw::Director::instance();
            desktop::installHealthBarLook();
            int status = 0;
            IntrusivePtr<CampaignUiPilot> campaign;
            if (campaignPilot) {
                campaign = startCampaignPilot(package, fast, status);
                if (!campaign) return status;
            } else if (pilot) {
                const std::string script = campaignScriptPath(package, std::max(level, 0), mode);
                if (script.empty() || !desktop::showPilotedBattle(std::max(level, 0), mode, script, fast)) {
                    bw::logf("bulwarkia: the package has no script for level [%d] to play", std::max(level, 0));
                    return 2;
                }
            } else if (level >= 0 && !demo.empty()) desktop::showDemoBattle(level, mode, demo);
            else if (level >= 0) desktop::showBattle(level, mode);
            else if (map) {
                if (auto scene = Factory::shared().buildScene("map")) director.replaceScene(scene.get());
            }
            window.run();
            if (stats) printRunStats(window.runStats(), startClock);
            if (!screenshot.empty() && !window.saveScreenshot(screenshot))
                bw::logf("bulwarkia: cannot save the screenshot [%s]", screenshot.c_str());
            // A campaign stopped before its end (--seconds, the window closed) reports what it played.
            if (campaign && !campaign->isFinished()) std::fputs(campaign->report().c_str(), stdout);
            return status;
        }
        bw::log("bulwarkia: the window could not be opened; playing headless instead");
    }
#else
    // A build without the window plays headless whatever the window options say.
    (void)headless, (void)seconds, (void)map, (void)windowWidth, (void)windowHeight;
#endif
    if (campaignPilot) return runHeadlessCampaign(package, fast);
    return runHeadless(package, level >= 0 ? level : 0, mode, demo);
}
