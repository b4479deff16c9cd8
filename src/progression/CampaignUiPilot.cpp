/*
 * Runs as a state machine driven once a frame by the scheduler. Each update plays one queued
 * input, checks that the campaign is not stuck, then hands the running scene to the handler for
 * its kind. A handler reports its screen through seen, waits for mayAct, and queues the next tap
 * or drag for later frames. The runs list and the current index say which level and mode is
 * wanted; handlers compare the screens with it instead of assuming that the last tap worked. A
 * battle that ends sets recorded, and the next map frame uses that flag to move to the next run.
 */
#include "progression/CampaignUiPilot.h"

#include <cxxabi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "battle/GameBoard.h"
#include "battle/ScoreCounter.h"
#include "battle/sim/SimAll.h"
#include "battle/sim/SimScript.h"
#include "battlescreen/BattleUiPilot.h"
#include "battlescreen/GameLayer.h"
#include "battlescreen/GameScene.h"
#include "battlescreen/Tutorial.h"
#include "battlescreen/TutorialManager.h"
#include "battlescreen/VictoryMenu.h"
#include "core/NodePath.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "progression/EveryDayAward.h"
#include "progression/InventoryScene.h"
#include "progression/LaunchGameLayer.h"
#include "progression/LevelLoadingScene.h"
#include "progression/MapLayer.h"
#include "progression/MapScene.h"
#include "progression/RateMe.h"
#include "progression/ScoreLayer.h"
#include "progression/TitleLayer.h"
#include "scenes/ScreenTaps.h"
#include "scenes/SmartScene.h"

namespace {

// Seconds between two inputs on one screen while waiting for it to answer.
constexpr double kRetry = 1.0;
// A screen is given this long to settle (its appearance, a counting wallet) before a tap.
constexpr double kSettle = 1.5;
// A flag is brought this far inside the screen's edges before it is tapped.
constexpr float kEdge = 90;

// Seconds from a monotonic clock, so changes to the system time do not disturb it. Its zero point
// is arbitrary and only differences between two readings mean anything.
double wallClock() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The demangled buffer comes from malloc, hence std::free as the deleter. The text is copied into
// the returned string before the buffer goes, and when demangling fails the raw type name is
// returned.
std::string className(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? name.get() : type.name();
}

std::string runName(int level, GameMode mode) {
    return "level " + std::to_string(level) + (mode == GameMode::hard ? " hard" : " normal");
}

// A missing root, a missing node and a hidden node all give null, so handlers simply do nothing
// and look again on the next frame.
bw::Node* findShown(bw::Node* root, const std::string& path) {
    bw::Node* node = root ? getNodeByPath(root, path) : nullptr;
    return node && shownOnScreen(node) ? node : nullptr;
}

}  // namespace

IntrusivePtr<CampaignUiPilot> CampaignUiPilot::start(const Options& options, std::string& error) {
    auto pilot = bw::make_intrusive<CampaignUiPilot>();
    if (!pilot->init(options, error)) return nullptr;
    return pilot;
}

bool CampaignUiPilot::init(const Options& given, std::string& error) {
    options = given;
    const int levels = campaignLevelCount(options.package);
    if (levels == 0) {
        error = "the package [" + options.package + "] has no level";
        return false;
    }
    // Two levels give the order 0 normal, 0 hard, 1 normal, 1 hard. Each script path is looked up
    // here, so a missing script fails the start before anything is scheduled.
    for (int level = 0; level < levels; ++level)
        for (GameMode mode : {GameMode::normal, GameMode::hard}) {
            Run run{level, mode, campaignScriptPath(options.package, level, mode)};
            if (run.scriptPath.empty()) {
                error = "the package has no script for [" + runName(level, mode) + "]";
                return false;
            }
            runs.push_back(run);
        }
    // The lessons would hold the battles until a tap, which the simulator never waits for.
    TutorialManager::setUseTutorial(false);
    // Ahead of every node, so the screens see this frame's input in this frame.
    bw::Director::instance().getScheduler().scheduleUpdate(id(), -200, false, [this](float dt) { update(dt); });
    scheduled = true;
    return true;
}

// The scheduled lambda holds a bare pointer to the pilot, so it must be off the scheduler before
// the object goes away.
CampaignUiPilot::~CampaignUiPilot() { stop(); }

void CampaignUiPilot::stop() {
    if (scheduled) bw::Director::instance().getScheduler().unscheduleUpdate(id());
    scheduled = false;
}

// The flag is set before the callback runs, so a second call, even from inside onFinished, does
// nothing. A plain stop() takes the pilot off the scheduler without marking it finished or calling
// onFinished.
void CampaignUiPilot::finish() {
    if (finished) return;
    finished = true;
    stop();
    if (onFinished) onFinished();
}

void CampaignUiPilot::giveUp(const std::string& why, bool all) {
    // Read before nextRun moves the index, so the trouble is filed under the run that failed.
    const std::string name = current < runs.size() ? runName(runs[current].level, runs[current].mode) : "the campaign";
    troubles.push_back(name + ": " + why);
    bw::logf("interface autopilot: %s: [%s]", name.c_str(), why.c_str());
    if (all) finish();
    else nextRun();
}

// Clears what belongs to a single run and renews the patience. After the last run the index equals
// runs.size(), which finish() must turn into a stop, because the handlers index runs without a
// check.
void CampaignUiPilot::nextRun() {
    ++current;
    seeded = recorded = false;
    battle = nullptr;
    battlePilot = nullptr;
    modeTaps = 0;
    progressAt = now;
    if (current >= runs.size()) finish();
}

// Called by the handlers on every frame. Only a change of name counts as progress; the same name
// again leaves the patience running.
void CampaignUiPilot::seen(const std::string& screen) {
    if (screen != lastScreen) {
        lastScreen = screen;
        progressAt = now;
        unknownBacks = 0;
        // With a retry of 1.0 and a settle time of 1.5 this puts lastAction 0.5 s into the future,
        // so mayAct first agrees 1.5 s after the screen came.
        lastAction = now - kRetry + kSettle;  // let a screen that just came settle first
    }
    for (const std::string& s : screens)
        if (s == screen) return;
    screens.push_back(screen);
}

// The queue must be empty as well, so a new gesture never starts between the finger down and the
// finger up of the one before.
bool CampaignUiPilot::mayAct() const { return inputs.empty() && now - lastAction >= kRetry; }

void CampaignUiPilot::acted() { lastAction = now; }

// The position is taken now and the queued inputs hold only coordinates, so the node may vanish
// before the finger is lifted. A null node leaves the retry timer untouched.
void CampaignUiPilot::tapNode(bw::Node* node) {
    if (!node) return;
    const bw::Vec2 at = centreOnScreen(*node);
    const int finger = freshFinger();
    inputs.push_back([finger, at] { fingerDownAt(finger, at); });
    inputs.push_back([finger, at] { fingerUpAt(finger, at); });
    acted();
}

// Queues 12 inputs, one for each frame: a press, ten even moves and a release. A drag by 200 moves
// the finger 20 a frame.
void CampaignUiPilot::dragBy(const bw::Vec2& from, const bw::Vec2& by) {
    const int finger = freshFinger();
    constexpr int kMoves = 10;
    inputs.push_back([finger, from] { fingerDownAt(finger, from); });
    for (int i = 1; i <= kMoves; ++i) {
        const bw::Vec2 at{from.x + by.x * i / kMoves, from.y + by.y * i / kMoves};
        inputs.push_back([finger, at] { fingerMoveTo(finger, at); });
    }
    const bw::Vec2 to{from.x + by.x, from.y + by.y};
    inputs.push_back([finger, to] { fingerUpAt(finger, to); });
    acted();
}

void CampaignUiPilot::update(float dt) {
    if (finished) return;
    now += dt;
    // Runs before the handlers, so lastScreen still names the screen of the previous update.
    timeOnTheWay(dt);
    if (!inputs.empty()) {
        const auto input = std::move(inputs.front());
        inputs.pop_front();
        input();
    }
    bw::Scene* scene = bw::Director::instance().getRunningScene();
    if (bw::Director::instance().isEnded()) return giveUp("the game ended", true);
    if (!scene) return;
    // The patience is measured from the last progress: a new screen, a new run, the arrival in the
    // inventory or a battle still being fought.
    if (now - progressAt > options.patience) {
        giveUp("stuck on " + lastScreen + " for " + std::to_string(static_cast<int>(options.patience)) + " s", true);
        return;
    }
    if (auto* game = dynamic_cast<GameScene*>(scene)) return onBattle(*game);
    if (dynamic_cast<LevelLoadingScene*>(scene)) return onLoading();
    if (auto* map = dynamic_cast<MapScene*>(scene)) return onMap(*map);
    if (auto* inventory = dynamic_cast<InventoryScene*>(scene)) return onInventory(*inventory);
    if (auto* smart = dynamic_cast<SmartScene*>(scene); smart && dynamic_cast<TitleLayer*>(smart->getMainLayer()))
        return onTitle(*smart);
    // A scene without a handler is only noted by its class name. It gets no input, and if it stays
    // the patience ends the campaign.
    seen(className(typeid(*scene)));
}

void CampaignUiPilot::onTitle(SmartScene& scene) {
    seen("title");
    if (!mayAct()) return;
    // The profile button skips the wait for the loader.
    if (bw::Node* play = findShown(scene.getMainLayer(), "menu/play")) tapNode(play);
}

void CampaignUiPilot::onMap(MapScene& scene) {
    // The map after a battle belongs to the next run.
    if (recorded) nextRun();
    // nextRun may just have ended the campaign, and then runs[current] would be out of range.
    if (finished) return;
    bw::Layer* top = scene.getTopLayer();
    // A score layer on top does not cover the map, so the flags are still worked with it there.
    if (top && top != scene.getMainLayer() && !dynamic_cast<ScoreLayer*>(top)) return onMapLayers(*top);
    seen("map");
    if (!mayAct() || scene.hasPendingPush()) return;
    // Once after the first win: the garage and back.
    if (!inventoryVisited && !played.empty()) {
        if (bw::Node* garage = findShown(scene.getMainLayer(), "menu/garage")) {
            // Only notes the tap. The visit counts once the inventory scene really appears, so a
            // tap that missed is repeated after the retry time.
            inventoryOpened = true;
            return tapNode(garage);
        }
    }
    onFlags(scene);
}

void CampaignUiPilot::onMapLayers(bw::Layer& top) {
    if (auto* launch = dynamic_cast<LaunchGameLayer*>(&top)) return onLaunch(*launch);
    answer(top);
}

// True means the campaign goes on, even when the layer was not touched in this frame.
bool CampaignUiPilot::answer(bw::Layer& top) {
    const std::string name = top.getName();
    seen(name.empty() ? className(typeid(top)) : name);
    if (!mayAct()) return true;
    if (dynamic_cast<Tutorial*>(&top)) {
        // A lesson page closes by a tap anywhere.
        const bw::Size size = bw::Director::instance().getVisibleSize();
        tapScreenAt({size.width / 2, size.height / 2});
        acted();
        return true;
    }
    if (dynamic_cast<EveryDayAward*>(&top)) {
        if (bw::Node* get = findShown(&top, "menu/get")) {
            dailyAwardTaken = true;
            tapNode(get);
        }
        return true;
    }
    if (dynamic_cast<RateMe*>(&top)) {
        if (bw::Node* later = findShown(&top, "panel/menu/later")) tapNode(later);
        return true;
    }
    // Anything else is left the way every screen offers: the back key.
    if (++unknownBacks > 5) {
        giveUp("no way past [" + name + "]", true);
        return false;
    }
    bw::Director::instance().getEventDispatcher().injectBackKey();
    acted();
    return true;
}

// Works towards the wanted state one tap at a time: right level, then right mode, then play. The
// level can differ after a locked mode was given up, since the run has moved on while the old
// layer is still open; it is closed and the map picks the new flag.
void CampaignUiPilot::onLaunch(LaunchGameLayer& launch) {
    seen("launch");
    if (!mayAct() || launch.isLaunching()) return;
    const Run& run = runs[current];
    if (launch.getLevelIndex() != run.level) {
        if (bw::Node* close = findShown(&launch, "menu/close")) tapNode(close);
        return;
    }
    if (launch.getMode() != run.mode) {
        // Three tries are allowed for the mode button; the fourth pass that still finds the wrong
        // mode gives up this run only.
        if (++modeTaps > 3) return giveUp(std::string(gameModeToStr(run.mode)) + " mode is locked");
        if (bw::Node* mode = findShown(&launch, "menu/mode")) tapNode(mode);
        return;
    }
    if (bw::Node* play = findShown(&launch, "menu/play")) tapNode(play);
}

void CampaignUiPilot::onFlags(MapScene& scene) {
    const Run& run = runs[current];
    bw::Node* flag = findShown(scene.getMainLayer(), "scroller/map/flags/flag" + std::to_string(run.level));
    if (!flag) return giveUp("the map shows no flag for it", true);
    // A flag outside the screen is brought in by dragging the map, as a player would.
    const bw::Size size = bw::Director::instance().getVisibleSize();
    const bw::Vec2 at = centreOnScreen(*flag);
    // On a 960 by 640 screen a flag at (900, 300) lies beyond 870, so the map is dragged by (-420,
    // 20), which would bring the flag to the middle. Its position is checked afresh before the
    // tap.
    if (at.x < kEdge || at.y < kEdge || at.x > size.width - kEdge || at.y > size.height - kEdge) {
        const bw::Vec2 middle{size.width / 2, size.height / 2};
        return dragBy(middle, {middle.x - at.x, middle.y - at.y});
    }
    tapNode(flag);
}

void CampaignUiPilot::onInventory(SmartScene& scene) {
    if (inventoryOpened) {
        inventoryVisited = true;
        inventoryOpened = false;
        progressAt = now;
    }
    bw::Layer* top = scene.getTopLayer();
    if (top && top != scene.getMainLayer() && !dynamic_cast<ScoreLayer*>(top)) {
        answer(*top);
        return;
    }
    seen("inventory");
    if (!mayAct()) return;
    if (bw::Node* close = findShown(scene.getMainLayer(), "menu/close")) tapNode(close);
}

void CampaignUiPilot::onLoading() {
    seen("loading");
    // This handler runs on every loading frame, and seeding again would rewind the random stream,
    // so it is done once for each run.
    if (seeded) return;
    // Where the simulator seeds its battles: before the level loads.
    bw::gameRandom().seed48(options.seed);
    seeded = true;
}

void CampaignUiPilot::onBattle(GameScene& scene) {
    seen("battle");
    const Run& run = runs[current];
    GameLayer* layer = scene.getGameLayer();
    if (!layer) return;
    // Done once for each battle scene: check that it is the wanted one, read its script and attach
    // the pilot that plays it.
    if (battle != &scene) {
        battle = &scene;
        if (scene.getLevelIndex() != run.level || scene.getGameMode() != run.mode)
            return giveUp("the battle of " + runName(scene.getLevelIndex(), scene.getGameMode()) + " came instead", true);
        std::string error;
        const std::optional<SimScript> script = readSimScriptFile(run.scriptPath, error);
        if (!script) return giveUp(error, true);
        battlePilot = BattleUiPilot::create(*layer, *script);
        battlePilot->setFastSpeed(options.fast);
        scene.addChild(battlePilot.get());
        battleWallStart = wallClock();
    }
    GameBoard& board = layer->getGameBoard();
    if (!board.getIsGameFinished()) {
        progressAt = now;  // a battle gets on by itself
        return;
    }
    // The finished board is seen on many frames while the result layer is up; the flag keeps it to
    // one result for each battle.
    if (!recorded) {
        recorded = true;
        battleEndedAt = now;
        const FinishLevelParams& end = board.getFinishParams();
        SimResult result;
        result.level = run.level;
        result.mode = run.mode;
        result.player = "interface";
        result.result = end.livesLeft > 0 ? "won" : "lost";
        result.stars = end.livesLeft > 0 ? end.stars : 0;
        result.lives = end.livesLeft;
        result.startLives = end.startLives;
        result.gold = ScoreCounter::shared().getMoney(ScoreCounter::kBattleGold);
        result.earnedGold = end.earnedGold;
        result.spentGold = end.spentGold;
        result.simSeconds = battlePilot ? battlePilot->battleTime() : 0;
        result.wallSeconds = wallClock() - battleWallStart;
        if (battlePilot) result.refused = battlePilot->refusals();
        played.push_back(result);
    }
    // The result layer: its close button once the gold has counted up.
    bw::Layer* top = scene.getTopLayer();
    auto* menu = dynamic_cast<VictoryMenu*>(top);
    if (!menu || !mayAct() || now - battleEndedAt < kSettle) return;
    if (bw::Node* close = findShown(menu, "menu/close")) tapNode(close);
}

void CampaignUiPilot::timeOnTheWay(float dt) {
    const double clock = wallClock();
    // A frame that took 0.050 s on the clock with a step of 0.016 adds 0.034. Frames shorter than
    // their step add nothing, so they cannot hide the slow ones.
    if (lastFrameClock > 0 && titleClock > 0 && firstBattleClock == 0)
        waitedBeyondFrames += std::max(0.0, clock - lastFrameClock - dt);
    lastFrameClock = clock;
    if (titleClock == 0 && lastScreen == "title") titleClock = clock;
    if (firstBattleClock == 0 && lastScreen == "battle") firstBattleClock = clock;
}

std::string CampaignUiPilot::report() const {
    std::string out = simAllTable(played);
    for (const std::string& problem : troubles) out += "problem: " + problem + "\n";
    out += std::string("inventory visited: ") + (inventoryVisited ? "yes" : "no") +
           "; daily award taken: " + (dailyAwardTaken ? "yes" : "no") + "\n";
    if (firstBattleClock > 0) {
        char line[200];
        std::snprintf(line, sizeof line,
                      "title to the first battle frame: %.2f s, of which %.3f s the game's own work beyond the frame time\n",
                      firstBattleClock - titleClock, waitedBeyondFrames);
        out += line;
    }
    out += "screens:";
    for (const std::string& s : screens) out += " " + s;
    out += "\n";
    return out;
}
