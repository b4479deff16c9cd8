#include "progression/MapScene.h"

#include "battlescreen/Tutorial.h"
#include "battlescreen/TutorialManager.h"
#include "progression/ScreenHooks.h"
#include "storage/UserData.h"

IntrusivePtr<MapScene> MapScene::create() {
    auto scene = bw::make_intrusive<MapScene>();
    if (!scene->init()) return nullptr;
    return scene;
}

MapScene::~MapScene() {
    // The map's open lesson page goes with the map; the tutorial would keep it (and its
    // listeners) alive otherwise.
    TutorialManager& lessons = TutorialManager::shared();
    if (Tutorial* page = lessons.getCurrent(); page && (!page->getParent() || page->getParent() == this)) lessons.letGo();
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
    // The award waits for the map's lesson to have been seen; a player who switched the
    // lessons off never sees that lesson, and is offered the award all the same.
    const bool lessonSeen = UserData::shared().get<int>("tutorialmap_quest_1", 0) > 0;
    const bool lessonsOff = !UserData::shared().get<bool>(TutorialManager::kUseKey, true);
    if ((lessonSeen || lessonsOff) && screenHooks().openDailyAward) screenHooks().openDailyAward(*this);
}

void MapScene::onExit() { SmartScene::onExit(); }
