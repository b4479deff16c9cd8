#include "progression/LevelLoadingScene.h"

#include "battlescreen/GameScene.h"
#include "engine/Director.h"
#include "engine/Log.h"

// Placeholder until the loading screen's description lands: it hands over at its first frame.
IntrusivePtr<LevelLoadingScene> LevelLoadingScene::create(int levelIndex, GameMode mode) {
    auto scene = bw::make_intrusive<LevelLoadingScene>();
    if (!scene->init(levelIndex, mode)) return nullptr;
    return scene;
}

bool LevelLoadingScene::init(int index, GameMode gameMode) {
    levelIndex = index;
    mode = gameMode;
    auto layer = bw::make_intrusive<bw::Layer>();
    if (!SmartScene::init(layer.get())) return false;
    scheduleUpdate();
    return true;
}

void LevelLoadingScene::update(float) { pushGame(); }

void LevelLoadingScene::pushGame() {
    unscheduleUpdate();
    auto game = GameScene::create(levelIndex, mode);
    if (!game) {
        bw::logf("loading: the battle of level [%d] cannot be set up", levelIndex);
        return;
    }
    bw::Director::instance().replaceScene(game.get());
}
