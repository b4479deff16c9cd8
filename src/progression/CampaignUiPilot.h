#pragma once
// Plays the whole campaign through the screens only, from the title on a fresh save: the
// title's play button, the map's flag of the next level, the launch layer's mode and play
// buttons, the loading screen, the battle by taps on its own nodes (the level's shipped
// script carried out by the battle autopilot), the result layer's close button and the
// map again; every level in normal mode and then in hard mode, in the order the
// simulator's whole-campaign run plays them. On the way it takes the daily gift when the
// map offers it, visits the inventory once after the first win, and answers the rating
// prompt and the map's lesson as a player would.
//
// Under the simulator's conditions (its seed set where the simulator sets it, before a
// battle loads; its frame step; lessons off; no gear attached) every battle ends as the
// simulator's run of the same script does, so its table can be held against
// `bulwarkia-sim --all` line by line.
//
// It runs on the director's scheduler ahead of every node, so it sees each frame before
// the screens do, and it gives at most one input a frame.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "battle/GameMode.h"
#include "battle/sim/BattleSim.h"
#include "core/IntrusivePtr.h"
#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace bw {
class Layer;
class Node;
}  // namespace bw
class BattleUiPilot;
class GameScene;
class LaunchGameLayer;
class MapScene;
class SmartScene;

class CampaignUiPilot : public bw::Ref {
public:
    struct Options {
        std::string package;
        // The seed the simulator gives each battle.
        uint64_t seed = SimOptions{}.seed;
        // Taps each battle's 2x button first (the battles then no longer follow the
        // simulator's step).
        bool fast = false;
        // Seconds on one screen without getting on before the campaign is given up.
        float patience = 120;
    };

    // Starts on the running screens; null when the package has no level or no script.
    static IntrusivePtr<CampaignUiPilot> start(const Options& options, std::string& error);
    ~CampaignUiPilot() override;
    // Takes the pilot off the scheduler (it is also taken off when the campaign is over).
    void stop();

    void update(float dt);

    bool isFinished() const { return finished; }
    // One line per battle played, as the simulator reports them ("interface" the player).
    const std::vector<SimResult>& results() const { return played; }
    // Why a level could not be played, or why the campaign was given up; empty when all went through.
    const std::vector<std::string>& problems() const { return troubles; }
    bool visitedInventory() const { return inventoryVisited; }
    bool tookDailyAward() const { return dailyAwardTaken; }
    // The names of the screens met, in the order first seen.
    const std::vector<std::string>& screensVisited() const { return screens; }
    // The simulator's table of the results, then the problems and the visits.
    std::string report() const;

    // Called once when the campaign is over or given up.
    std::function<void()> onFinished;

private:
    struct Run {
        int level = 0;
        GameMode mode = GameMode::normal;
        std::string scriptPath;
    };

    bool init(const Options& options, std::string& error);
    void finish();
    // Gives up the run under way (and every later one when `all`).
    void giveUp(const std::string& why, bool all = false);
    void nextRun();
    void seen(const std::string& screen);
    // An input for a later frame: a tap is a finger down in one frame and up in the next.
    void tapNode(bw::Node* node);
    void dragBy(const bw::Vec2& from, const bw::Vec2& by);
    // A tap at most every `kRetry` seconds on the same screen.
    bool mayAct() const;
    void acted();

    void onTitle(SmartScene& scene);
    void onMap(MapScene& scene);
    void onMapLayers(bw::Layer& top);
    void onLaunch(LaunchGameLayer& launch);
    void onFlags(MapScene& scene);
    void onInventory(SmartScene& scene);
    void onLoading();
    void onBattle(GameScene& scene);
    // A lesson page, the daily gift or the rating prompt answered, anything else left by
    // the back key; false when the campaign was given up.
    bool answer(bw::Layer& top);
    // From the title's first frame to the battle's: the clock, and how much longer than
    // their own game time the frames took (the game's work, not the deliberate waits).
    void timeOnTheWay(float dt);

    Options options;
    std::vector<Run> runs;
    size_t current = 0;
    std::vector<SimResult> played;
    std::vector<std::string> troubles;
    std::vector<std::string> screens;
    std::deque<std::function<void()>> inputs;

    bool finished = false;
    bool scheduled = false;
    bool inventoryVisited = false;
    bool inventoryOpened = false;
    bool dailyAwardTaken = false;
    // The run under way: its seed set, its battle being played, its result recorded.
    bool seeded = false;
    GameScene* battle = nullptr;
    IntrusivePtr<BattleUiPilot> battlePilot;
    bool recorded = false;
    double battleWallStart = 0;
    double battleEndedAt = 0;
    int modeTaps = 0;
    int unknownBacks = 0;

    double now = 0;
    double lastAction = -1e9;
    double progressAt = 0;
    std::string lastScreen;
    double lastFrameClock = 0, titleClock = 0, firstBattleClock = 0, waitedBeyondFrames = 0;
};
