#include "app/DesktopLaunch.h"

#include <filesystem>
#include <functional>

#include "battlescreen/HealthBarLook.h"
#include "battle/BattleServices.h"
#include "battle/sim/BattleSim.h"
#include "battle/sim/SimScript.h"
#include "battlescreen/BattleUiPilot.h"
#include "battlescreen/GameScene.h"
#include "battlescreen/ScreenDemo.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "factory/Factory.h"
#include "lang/Language.h"
#include "media/CommonAtlases.h"
#include "progression/MapScene.h"

namespace desktop {

bool bootGame(const GameOptions& options) {
    std::error_code ec;
    if (!std::filesystem::is_directory(std::filesystem::path(options.package) / "ini", ec)) {
        bw::logf("game: package [%s] has no ini/ folder", options.package.c_str());
        return false;
    }
    std::vector<std::string> paths{options.package};
    if (!options.generated.empty()) paths.push_back(options.generated);
    bw::FileUtils::instance().setSearchPaths(paths);
    resetBattleServices();
    const auto& director = bw::Director::instance();
    loadCommonAtlases(pictureScaleForFrame(director.getFrameSize(), director.getDesignResolutionSize()));
    // After the save is open: the saved choice wins over the device's language. A table
    // read earlier in the process may come from another package.
    Language::reloadShared();
    Factory::shared().registration();
    installHealthBarLook();
    return true;
}

void showMap() {
    auto scene = MapScene::create();
    if (!scene) return;
    auto& d = bw::Director::instance();
    if (d.getRunningScene()) d.replaceScene(scene.get());
    else d.runWithScene(scene.get());
}

namespace {

IntrusivePtr<GameScene> battleScene(int levelIndex, GameMode mode) {
    auto scene = GameScene::create(levelIndex, mode);
    if (!scene) {
        bw::logf("game: the battle of level [%d] cannot be set up", levelIndex);
        return nullptr;
    }
    // Leaving leads to a new map (the battle's own way out); the end shows the result
    // layer, whose close leaves the same way.
    return scene;
}

}  // namespace

void showBattle(int levelIndex, GameMode mode) {
    if (auto scene = battleScene(levelIndex, mode)) bw::Director::instance().replaceScene(scene.get());
}

namespace {

// The battle of a script's player: the script read (or a log line and false), the
// simulator's seed set where the simulator sets it (before the level loads), the player
// attached by `attach`, and the battle shown.
bool showScriptedBattle(int levelIndex, GameMode mode, const std::string& scriptPath,
                        const std::function<void(GameScene&, const SimScript&)>& attach) {
    std::string error;
    const std::optional<SimScript> script = readSimScriptFile(scriptPath, error);
    if (!script) {
        bw::logf("game: %s", error.c_str());
        return false;
    }
    bw::gameRandom().seed48(SimOptions{}.seed);
    auto scene = battleScene(levelIndex, mode);
    if (!scene) return false;
    attach(*scene, *script);
    bw::Director::instance().replaceScene(scene.get());
    return true;
}

}  // namespace

bool showDemoBattle(int levelIndex, GameMode mode, const std::string& scriptPath) {
    return showScriptedBattle(levelIndex, mode, scriptPath, [](GameScene& scene, const SimScript& script) {
        ScreenDemo::attach(*scene.getGameLayer(), script);
    });
}

bool showPilotedBattle(int levelIndex, GameMode mode, const std::string& scriptPath, bool fast) {
    return showScriptedBattle(levelIndex, mode, scriptPath, [fast](GameScene& scene, const SimScript& script) {
        auto pilot = BattleUiPilot::create(*scene.getGameLayer(), script);
        pilot->setFastSpeed(fast);
        scene.addChild(pilot.get());
    });
}

}  // namespace desktop
