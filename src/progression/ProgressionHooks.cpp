/*
 * Fills the shared ScreenHooks table with functions that open the progression screens, so a caller
 * such as MapScene can reach them through the table alone. Hooks that take a scene create a layer
 * and push it onto that scene, or push nothing when creation gives an empty pointer. Running the
 * installer again just assigns the same functions.
 */
#include "progression/ProgressionHooks.h"

#include "battlescreen/TutorialManager.h"
#include "progression/AchievementsLayer.h"
#include "progression/EveryDayAward.h"
#include "progression/InventoryLayer.h"
#include "progression/InventoryScene.h"
#include "progression/RateMe.h"
#include "progression/ScreenHooks.h"
#include "progression/ShopGear.h"
#include "scenes/SmartScene.h"

namespace {
constexpr const char* kRateMe = "ini/dialogs/rateme.xml";
}

void installProgressionScreenHooks() {
    ScreenHooks& hooks = screenHooks();
    hooks.tutorialEvent = [](const std::string& event) { TutorialManager::shared().dispatch(event); };
    hooks.expandInventory = [] { InventoryLayer::expandInventory(true); };
    hooks.openInventory = [] { pushInventoryScene(); };
    hooks.openShopGear = [](SmartScene& scene) {
        if (IntrusivePtr<ShopGear> shop = ShopGear::create()) scene.pushLayer(shop.get(), true, false);
    };
    hooks.openAchievements = [](SmartScene& scene) {
        if (IntrusivePtr<AchievementsLayer> board = AchievementsLayer::create()) scene.pushLayer(board.get(), true, false);
    };
    // The result tells the caller whether an award was pushed; false means create gave none and
    // the scene is unchanged.
    hooks.openDailyAward = [](SmartScene& scene) {
        IntrusivePtr<EveryDayAward> award = EveryDayAward::create(false);
        if (!award) return false;
        scene.pushLayer(award.get(), true, false);
        return true;
    };
    hooks.openRateMe = [](SmartScene& scene, bool fromButton) {
        IntrusivePtr<RateMe> prompt = RateMe::create(kRateMe, fromButton);
        if (!prompt) return false;
        scene.pushLayer(prompt.get(), true, false);
        return true;
    };
}
