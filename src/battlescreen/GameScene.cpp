/*
 * Owns one battle from loading to exit: it builds the GameLayer, adds the counters bar, loads the
 * level into the layer's board and starts the music. The layer reports back through two hooks set
 * in buildLayer, one leading to exit() and the other to finishHook or the result layer.
 * restartLevel goes through the same steps again with the stored level index and mode. Other code
 * reaches the scene through getInstance(), which may return null.
 */
#include "battlescreen/GameScene.h"

#include "battle/LevelParams.h"
#include "battlescreen/TutorialManager.h"
#include "battlescreen/VictoryMenu.h"
#include "engine/Director.h"
#include "engine/Random.h"
#include "media/AudioEngine.h"
#include "media/SoundNames.h"
#include "progression/MapScene.h"

namespace {

// The scene constructed last, not owned.
GameScene* s_scene = nullptr;

}  // namespace

GameScene* GameScene::getInstance() { return s_scene; }

GameScene::GameScene() { s_scene = this; }

GameScene::~GameScene() {
    if (gameLayer) gameLayer->clear();
    TutorialManager::shared().letGo();
    // When one battle scene replaces another, the new one may be constructed before the old one is
    // destroyed. The pointer then already names the new scene and must be left alone.
    if (s_scene == this) s_scene = nullptr;
}

IntrusivePtr<GameScene> GameScene::create(int levelIndex, GameMode mode) {
    auto scene = bw::make_intrusive<GameScene>();
    if (!scene->init(levelIndex, mode)) return nullptr;
    return scene;
}

IntrusivePtr<GameLayer> GameScene::buildLayer() {
    auto layer = bw::make_intrusive<GameLayer>();
    if (!layer->init()) return nullptr;
    // Both hooks hold a plain pointer to the scene and so are valid only during its lifetime.
    // finishHook is read when the level ends, so it can still be set after the layer was built.
    layer->setExitHook([this] { exit(); });
    layer->setFinishHook([this](const FinishLevelParams& params) {
        if (finishHook) finishHook(params);
        else openResult(params);
    });
    return layer;
}

bool GameScene::init(int index, GameMode mode) {
    levelIndex = index;
    gameMode = mode;
    gameLayer = buildLayer();
    if (!gameLayer) return false;
    if (!SmartScene::init(gameLayer.get())) return false;
    setShadowResource("images/gamescene/square.png");
    scoresNode = ScoresNode::create();
    if (scoresNode) {
        scoresNode->setPosition(0, bw::Director::instance().getVisibleSize().height);
        addChild(scoresNode.get(), 9);
    }
    gameLayer->getGameBoard().loadLevel(levelIndex, gameMode);
    playBattleMusic();
    return true;
}

// Either track with even odds, from the visual stream: music never changes a battle.
void GameScene::playBattleMusic() {
    const bool first = bw::visualRandom().next01() < 0.5;
    AudioEngine::shared().playMusic(first ? kMusicGameBattle1 : kMusicGameBattle2, true);
}

void GameScene::openResult(const FinishLevelParams& params) {
    // One life left is enough to win. The award is looked up and passed to the menu for a lost
    // level too.
    const bool won = params.livesLeft > 0;
    const unsigned gold = LevelParams::shared().getAwardGold(levelIndex, params.stars, gameMode == GameMode::hard);
    IntrusivePtr<VictoryMenu> result = VictoryMenu::create(won, static_cast<int>(gold), params.stars);
    if (result) showVictoryLayer(result.get());
}

void GameScene::showVictoryLayer(bw::Layer* layer) {
    if (!layer) return;
    pushLayer(layer, true, false);
    raiseAboveScores(layer);
}

void GameScene::raiseAboveScores(bw::Layer* layer) {
    // Z order counts only among siblings, hence the parent check. With the bar at 9 the layer goes
    // to 10.
    if (layer && scoresNode && layer->getParent() == this) layer->setLocalZOrder(scoresNode->getLocalZOrder() + 1);
}

void GameScene::restartLevel() {
    if (!gameLayer) return;
    TutorialManager::recreate();
    // Read before the old layer is cleared and given to the new one before its level loads, so the
    // count carries over the restart.
    const unsigned count = gameLayer->getCountUnitsOnLevel();
    gameLayer->clear();
    if (scoresNode) scoresNode->removeFromParent();
    scoresNode = nullptr;
    // Holds the previous layer while its successor is built and swapped in, so that it cannot be
    // destroyed in the middle of the exchange.
    IntrusivePtr<GameLayer> old = gameLayer;
    gameLayer = buildLayer();
    if (!gameLayer) return;
    gameLayer->setCountUnitsOnLevel(count);
    resetMainLayer(gameLayer.get());
    old = nullptr;
    scoresNode = ScoresNode::create();
    if (scoresNode) {
        scoresNode->setPosition(0, bw::Director::instance().getVisibleSize().height);
        addChild(scoresNode.get(), 9);
    }
    gameLayer->getGameBoard().loadLevel(levelIndex, gameMode);
    playBattleMusic();
}

void GameScene::exit() {
    // If no map can be created, the battle scene simply stays.
    if (exitHook) exitHook();
    else if (auto map = MapScene::create()) bw::Director::instance().replaceScene(map.get());
}

void GameScene::setExitHook(std::function<void()> hook) { exitHook = std::move(hook); }

void GameScene::setFinishHook(std::function<void(const FinishLevelParams&)> hook) { finishHook = std::move(hook); }
