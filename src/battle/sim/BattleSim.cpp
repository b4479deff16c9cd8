/*
 * Plays one level from start to end without a screen and reports how it went. The run first points
 * the process-wide file paths at the package and a save folder, then seeds the random generator,
 * loads the level and advances it in fixed time steps. In each step the extras act first, then the
 * script actions that are due, then the battle moves on. The outcome is gathered from the board
 * and the shared counters while the host still exists, and the paths are put back on the way out.
 * Setup problems return no result and an error text, whereas running out of time is a normal
 * result.
 */
#include "battle/sim/BattleSim.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "battle/BattleServices.h"
#include "battle/HeadlessBattleHost.h"
#include "battle/Hero.h"
#include "battle/LevelLoader.h"
#include "battle/ScoreCounter.h"
#include "battle/WaveGenerator.h"
#include "battle/sim/SimExtras.h"
#include "battle/sim/SimPlayer.h"
#include "engine/FileUtils.h"
#include "engine/TextureCache.h"
#include "engine/Random.h"
#include "factory/Factory.h"
#include "media/CommonAtlases.h"
#include "storage/DataDoc.h"
#include "storage/UserData.h"
#include "storage/mlUserData.h"

namespace fs = std::filesystem;

namespace {

// Counts processor time of the calling thread only, so waiting and the work of other threads are
// left out. Only the difference between two readings is used.
double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A save folder of its own for a run without --save-dir, removed when the run ends; what
// is written there is thrown away, so it is not flushed to disk.
class ScratchFolder {
public:
    // mkdtemp writes the final name over the X characters, which is why the pattern is a
    // modifiable string. On failure the path stays empty, and the run reports that as an error.
    ScratchFolder() {
        std::string pattern = (fs::temp_directory_path() / "bulwarkia-sim-XXXXXX").string();
        if (const char* made = mkdtemp(pattern.data())) _path = std::string(made) + "/";
        if (!_path.empty()) bw::FileUtils::instance().setScratchFolder(_path);
    }
    ~ScratchFolder() {
        std::error_code ec;
        // The error code overload keeps a failed removal from throwing out of the destructor.
        if (!_path.empty()) fs::remove_all(_path, ec);
        bw::FileUtils::instance().forgetScratchFolder(_path);
    }
    const std::string& path() const { return _path; }

private:
    std::string _path;
};

// The flag lasts for the whole process, so several runs in a row register the types a single time.
void registerGameTypesOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    Factory::shared().registration();
}

}  // namespace

std::optional<SimResult> runSimulation(const SimOptions& options, const SimScript& script, std::string& error) {
    std::error_code ec;
    if (!fs::is_directory(fs::path(options.package) / "ini", ec)) {
        error = "package [" + options.package + "] has no ini/ folder";
        return std::nullopt;
    }
    // Declared ahead of the restore object below. Locals are destroyed in reverse order, so the
    // writable path leaves this folder before the folder is deleted.
    std::optional<ScratchFolder> scratch;
    std::string saveDir = options.saveDir;
    if (saveDir.empty()) {
        scratch.emplace();
        saveDir = scratch->path();
        if (saveDir.empty()) {
            error = "cannot make a scratch save folder";
            return std::nullopt;
        }
    }
    auto& files = bw::FileUtils::instance();
    // Put back when the run ends, and the run's save let go, so that nothing written
    // afterwards lands in the run's folder (a scratch one would come back to life).
    struct Restore {
        bw::FileUtils& files;
        std::vector<std::string> searchPaths;
        std::string writable;
        ~Restore() {
            __userdata::reset();
            files.setSearchPaths(searchPaths);
            // Pictures found through the caller's folders must not stand in for this package's.
            bw::TextureCache::instance().removeAllTextures();
            // The old paths are copied here, before the calls below replace them. From this point
            // every return puts them back, including the one for a level that cannot be loaded.
            files.setWritablePath(writable);
        }
    } const restore{files, files.searchPaths(), files.getWritablePath()};
    std::string package = options.package;
    if (package.back() != '/') package += '/';
    std::vector<std::string> searchPaths{package};
    for (std::string folder : options.pictureFolders) {
        if (folder.back() != '/') folder += '/';
        searchPaths.push_back(folder);
    }
    files.setSearchPaths(searchPaths);
    files.setWritablePath(saveDir);
    resetBattleServices();
    // Only a caller's picture folder holds the built atlas; pictures never change the battle.
    if (!options.pictureFolders.empty()) loadCommonAtlases();
    registerGameTypesOnce();

    const std::string levelPath = LevelLoader::levelFilePath(options.level);
    if (!loadDoc("", levelPath)->document_element()) {
        error = "level " + std::to_string(options.level) + " cannot be loaded [" + levelPath + "]";
        return std::nullopt;
    }

    SimResult result;
    result.level = options.level;
    result.mode = options.mode;
    const auto started = std::chrono::steady_clock::now();
    const double cpuStarted = threadCpuSeconds();
    // Seeded before the host is built and the level loaded, so numbers drawn from this generator
    // during setup also follow from the seed.
    bw::gameRandom().seed48(options.seed);
    {
        // The block ends the host, player and extras before the clocks are read, so their teardown
        // is part of the measured time. It also ends them before the save is reset and the paths
        // are restored.
        HeadlessBattleHost host;
        GameBoard& board = host.board();
        SimPlayer player(host);
        SimExtras extras(options, host, player);
        // The player's taps wait for the screen's camera flight, as on the battle screen.
        host.setWaitsForCameraFlight(true);
        // A player who calls waves calls the first one too; an idle one taps it at once.
        host.setTapsFirstWave(!extras.callsWaves() &&
                              std::none_of(script.actions.begin(), script.actions.end(),
                                           [](const SimAction& a) { return a.kind == SimAction::wave; }));
        // As the battle screen does when it opens.
        UserData::shared().write("lastgameresult", 0);
        board.loadLevel(options.level, options.mode);

        size_t next = 0;
        long long frames = 0;
        const float dt = static_cast<float>(options.dt);
        while (!host.isFinished()) {
            // Multiplied from the frame count rather than summed, so rounding errors do not pile
            // up over a long run.
            const double now = static_cast<double>(frames) * options.dt;
            // Tested before the frame is played: with a step of 0.5 and a limit of 1, the frames
            // at 0 and 0.5 run and the loop stops at 1.
            if (now >= options.maxTime) break;
            extras.beforeFrame(now, result.refused);
            // The index only moves forward, so actions must be sorted by time; an early one placed
            // behind a later one waits for it. With a step of 0.1, an action at 0.25 is applied in
            // the frame at 0.3, yet a refusal keeps the scripted 0.25. The small tolerance stops a
            // rounding error from delaying an action by a frame.
            for (; next < script.actions.size() && script.actions[next].time <= now + 1e-9; ++next) {
                const SimAction& action = script.actions[next];
                const std::string reason = player.apply(action);
                if (!reason.empty()) result.refused.push_back({action.time, action.text(), reason});
            }
            host.update(dt);
            ++frames;
            // The count has already gone up, so this is the time at the end of the frame, the same
            // value the next beforeFrame receives.
            extras.afterFrame(static_cast<double>(frames) * options.dt);
        }

        player.refuseWaitingWaveCalls(result.refused, host.isFinished() ? "the level ended before a wave icon showed"
                                                                        : "the run ended before a wave icon showed");

        const ScoreCounter& counters = ScoreCounter::shared();
        const FinishLevelParams& finish = board.getFinishParams();
        result.frames = frames;
        result.simSeconds = static_cast<double>(frames) * options.dt;
        result.lives = counters.getMoney(ScoreCounter::kLives);
        result.gold = counters.getMoney(ScoreCounter::kBattleGold);
        result.startLives = finish.startLives;
        result.earnedGold = finish.earnedGold;
        result.spentGold = finish.spentGold;
        result.killed = board.creepsKilled();
        result.escaped = board.creepsEscaped();
        // Negative scores become 0 and fractions are dropped, so 12.9 is reported as 12.
        result.scores = static_cast<int>(std::max(0.0f, board.getLevelScores()));
        result.wavesStarted = WaveGenerator::shared().getWaveIndex();
        result.wavesTotal = WaveGenerator::shared().getWavesCount();
        // The cast gives null when there is no hero, and the hero part of the result then keeps
        // its defaults.
        if (const auto* hero = dynamic_cast<const Hero*>(board.getHero().get())) {
            SimHero& h = result.hero;
            h.present = true;
            h.x = hero->getPositionX();
            h.y = hero->getPositionY();
            h.postX = hero->getBasePosition().x;
            h.postY = hero->getBasePosition().y;
            h.health = hero->getCurrentHealth();
            h.fullHealth = hero->getHealth();
            const FiniteState::State* state = hero->current_state();
            h.state = state ? state->get_string_name() : std::string();
            h.frags = hero->getFrags();
        }
        if (host.isFinished()) {
            // One life left is enough to win. After a timeout the stars and the saved state are
            // not set here, since the level has no finish to take them from.
            result.result = host.finishParams().livesLeft > 0 ? "won" : "lost";
            result.stars = host.finishParams().stars;
            result.saved = board.isResultSaved() ? SimSaved::saved : SimSaved::failed;
        } else {
            result.result = "timeout";
        }
        // Called last, with the other battle figures already filled in and the host still alive.
        extras.finish(result.simSeconds, result);
    }
    result.cpuSeconds = threadCpuSeconds() - cpuStarted;
    result.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return result;
}
