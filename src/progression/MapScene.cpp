#include "progression/MapScene.h"

#include "progression/ScreenHooks.h"
#include "storage/UserData.h"

IntrusivePtr<MapScene> MapScene::create() {
    auto scene = bw::make_intrusive<MapScene>();
    if (!scene->init()) return nullptr;
    return scene;
}

bool MapScene::init() {
    mapLayer = MapLayer::create();
    if (!mapLayer) return false;
    if (!SmartScene::init(mapLayer.get())) return false;
    scoreLayer = ScoreLayer::create(ScoreLayer::kMapPath);
    if (scoreLayer) pushLayer(scoreLayer.get(), false, false);
    if (screenHooks().openRateMe) screenHooks().openRateMe(*this, false);
    return true;
}

void MapScene::onEnter() {
    SmartScene::onEnter();
    if (UserData::shared().get<int>("tutorialmap_quest_1", 0) > 0 && screenHooks().openDailyAward)
        screenHooks().openDailyAward(*this);
}

void MapScene::onExit() { SmartScene::onExit(); }
