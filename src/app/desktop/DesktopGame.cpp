/*
 * Starts the desktop front end and switches between its screens. Booting points file lookup at the
 * package and then rebuilds the battle services from it, so bootGame must succeed before a screen
 * is shown. Each screen change builds a new scene and hands it to the shared director.
 */
#include "app/desktop/DesktopGame.h"

#include <filesystem>

#include "app/desktop/BattleScene.h"
#include "app/desktop/HealthBarLook.h"
#include "app/desktop/TitleScene.h"
#include "battle/BattleServices.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "factory/Factory.h"

namespace desktop {

bool bootGame(const GameOptions& options) {
    std::error_code ec;
    // The error-code overload does not throw, so an unreadable path simply counts as missing.
    if (!std::filesystem::is_directory(std::filesystem::path(options.package) / "ini", ec)) {
        bw::logf("game: package [%s] has no ini/ folder", options.package.c_str());
        return false;
    }
    std::vector<std::string> paths{options.package};
    if (!options.generated.empty()) paths.push_back(options.generated);
    bw::FileUtils::instance().setSearchPaths(paths);
    // Needs the search paths set above, since it loads tables by relative name.
    resetBattleServices();
    Factory::shared().registration();
    installHealthBarLook();
    return true;
}

void showTitle() {
    auto scene = TitleScene::create();
    auto& d = bw::Director::instance();
    if (d.getRunningScene()) d.replaceScene(scene.get());
    else d.runWithScene(scene.get());
}

void showBattle(int levelIndex, GameMode mode) {
    auto scene = BattleScene::create(levelIndex, mode);
    // On a null scene the current screen stays.
    if (scene) bw::Director::instance().replaceScene(scene.get());
}

}  // namespace desktop
