/*
 * Shows one level's stars and award for the chosen mode and starts its battle after a short delay.
 * fetch() redraws everything that depends on the mode, so init and toggleMode both end in it.
 * launch() copies what it needs into a timer of its own and then dismisses the layer, so the
 * handover works even when the layer is gone. Description callbacks find the layer by its id and
 * do nothing once it has been destroyed.
 */
#include "progression/LaunchGameLayer.h"

#include "battle/LevelParams.h"
#include "core/NodePath.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/MenuItem.h"
#include "engine/Scheduler.h"
#include "lang/Language.h"
#include "progression/LevelLoadingScene.h"
#include "progression/MapLayer.h"
#include "progression/ScreenHooks.h"
#include "scenes/SmartScene.h"
#include "scenes/xmlLoader.h"
#include "storage/UserData.h"

namespace {

UserData& store() { return UserData::shared(); }

int normalStars(int level) { return store().level_getScoresByIndex(level, 0); }

}  // namespace

IntrusivePtr<LaunchGameLayer> LaunchGameLayer::create(int levelIndex) {
    auto layer = bw::make_intrusive<LaunchGameLayer>();
    if (!layer->init(levelIndex)) return nullptr;
    return layer;
}

bool LaunchGameLayer::init(int index) {
    if (!LayerExt::init()) return false;
    levelIndex = index;
    setName("launchgame");
    mode = store().level_getLastLaunchMode() == 1 ? GameMode::hard : GameMode::normal;
    // Overrides the remembered mode: after a hard launch elsewhere, a level with 2 normal stars
    // still opens in normal mode, one with 3 opens in hard.
    if (normalStars(levelIndex) <= 2) mode = GameMode::normal;
    // Kept after the load: the title reads it again when the language changes.
    xmlLoader::macros::set("level_index", std::to_string(levelIndex + 1));
    NodeExt::load(kPath);
    // Comes after the load because it looks up nodes the description creates.
    fetch();
    return true;
}

void LaunchGameLayer::fetch() {
    // Counts the stars of the shown mode only: with 2, "stars/1" and "stars/2" are visible and
    // "stars/3" is hidden.
    const int stars = store().level_getScoresByIndex(levelIndex, static_cast<int>(mode));
    for (int k = 1; k <= 3; ++k)
        if (bw::Node* star = getChildByPath("stars/" + std::to_string(k))) star->setVisible(stars >= k);
    if (auto* award = getNodeByPath<bw::Label>(this, "award"))
        award->setString("@" + std::to_string(LevelParams::shared().getAwardGold(levelIndex, 3, mode == GameMode::hard)));
    if (auto* text = getNodeByPath<bw::Label>(this, "menu/mode/normal/text")) {
        text->setString(Language::shared().string(mode == GameMode::hard ? "gamemode_hard" : "gamemode_normal", 10));
        // Applied after the new text, so the fit is made for the string now shown.
        xmlLoader::setProperty(text, xmlLoader::kStrech, "200x54:min");
    }
    // Asks for the normal-mode stars even while hard is shown, so the player can switch back.
    if (auto* button = getNodeByPath<bw::MenuItem>(this, "menu/mode")) button->setEnabled(normalStars(levelIndex) > 2);
}

// The star condition is kept by the button's enabled state, which fetch() sets.
void LaunchGameLayer::toggleMode() {
    mode = mode == GameMode::hard ? GameMode::normal : GameMode::hard;
    fetch();
}

void LaunchGameLayer::launch() {
    // A second press during the delay would schedule a second handover.
    if (launching) return;
    launching = true;
    IntrusivePtr<bw::Action> leave = getAction("disappearance");
    // A missing or untimed action has no duration to wait for, so the default delay is used.
    auto* timed = dynamic_cast<bw::FiniteTimeAction*>(leave.get());
    const float delay = timed ? timed->getDuration() : kDefaultLaunchDelay;
    // The scene that asked; if another has replaced it meanwhile, the launch is off.
    IntrusivePtr<bw::Scene> from(bw::Director::instance().getRunningScene());
    if (auto* scene = dynamic_cast<SmartScene*>(from.get()))
        if (auto* map = dynamic_cast<MapLayer*>(scene->getMainLayer())) map->setLaunchPending(true);
    // Plain copies, because the timer may fire after this layer has been destroyed.
    const int level = levelIndex;
    const GameMode launchMode = mode;
    // A fresh target id keeps the timer independent of the layer's own timers.
    const uint32_t timer = bw::allocateTargetId();
    bw::Director::instance().getScheduler().scheduleOnce(
        [from, level, launchMode](float) {
            // The captured pointer also keeps the old scene alive, so a new scene cannot sit at
            // its address and pass this comparison.
            if (bw::Director::instance().getRunningScene() != from.get()) return;
            store().level_setLastLaunchMode(static_cast<int>(launchMode));
            auto loading = LevelLoadingScene::create(level, launchMode);
            if (!loading) {
                bw::logf("map: the loading screen of level [%d] cannot be set up", level);
                return;
            }
            bw::Director::instance().replaceScene(loading.get());
        },
        timer, delay, "launch");
    disappearance(true);
}

const CallbackNames& LaunchGameLayer::callbackNames() {
    static const CallbackNames names =
        callbackContracts::join({"gamemode", "game", "garage", "itemshop"}, LayerExt::callbackNames());
    return names;
}

NodeCallback LaunchGameLayer::get_callback_by_description(const std::string& name) {
    const uint32_t id = extensionId();
    auto forLayer = [id](void (*f)(LaunchGameLayer&)) -> NodeCallback {
        return [id, f](bw::Ref*) {
            if (auto* layer = dynamic_cast<LaunchGameLayer*>(NodeExt::findAlive(id))) {
                // The action may take the layer off its scene, so a reference is held until it
                // returns.
                IntrusivePtr<bw::Node> keep(layer);
                f(*layer);
            }
        };
    };
    if (name == "gamemode") return forLayer([](LaunchGameLayer& l) { l.toggleMode(); });
    if (name == "game") return forLayer([](LaunchGameLayer& l) { l.launch(); });
    if (name == "garage") {
        return forLayer([](LaunchGameLayer& l) {
            l.runEvent("exit");
            if (screenHooks().openInventory) screenHooks().openInventory();
        });
    }
    if (name == "itemshop") {
        return forLayer([](LaunchGameLayer& l) {
            auto* scene = dynamic_cast<SmartScene*>(l.getScene());
            if (scene && screenHooks().openItemShop) screenHooks().openItemShop(*scene, "ini/layers/itemshop.xml");
        });
    }
    return LayerExt::get_callback_by_description(name);
}
