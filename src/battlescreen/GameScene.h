#pragma once
// The battle screen: a scene with a layer stack whose main layer is the battle layer,
// with the counters bar on top. Restarting builds a fresh layer and board in place.
#include <functional>

#include "battle/GameMode.h"
#include "battlescreen/GameLayer.h"
#include "battlescreen/ScoresNode.h"
#include "scenes/SmartScene.h"

class GameScene : public SmartScene {
public:
    static GameScene* getInstance();

    // Null when the battle cannot be set up.
    static IntrusivePtr<GameScene> create(int levelIndex, GameMode mode);
    GameScene();
    ~GameScene() override;
    bool init(int levelIndex, GameMode mode);
    using SmartScene::init;

    // The same level again: the old layer is cleared (nothing of it or its board is used
    // afterwards, none of its listeners remains) before the new one is built.
    void restartLevel();
    // Leaves the battle through the exit hook; without one, a new campaign map replaces it.
    void exit();
    void setExitHook(std::function<void()> hook);
    // Called 1 s after the level ends instead of the result layer (tools without one).
    void setFinishHook(std::function<void(const FinishLevelParams&)> hook);
    // The result layer of the ended level, pushed above everything.
    void showVictoryLayer(bw::Layer* layer);
    // A pushed layer drawn over the counters bar.
    void raiseAboveScores(bw::Layer* layer);

    GameLayer* getGameLayer() const { return gameLayer.get(); }
    ScoresNode* getScoresNode() const { return scoresNode.get(); }
    int getLevelIndex() const { return levelIndex; }
    GameMode getGameMode() const { return gameMode; }

private:
    void playBattleMusic();
    void openResult(const FinishLevelParams& params);
    // A new battle layer, set up before its board loads the level.
    IntrusivePtr<GameLayer> buildLayer();

    IntrusivePtr<GameLayer> gameLayer;
    IntrusivePtr<ScoresNode> scoresNode;
    int levelIndex = -1;
    GameMode gameMode = GameMode::normal;
    std::function<void()> exitHook;
    std::function<void(const FinishLevelParams&)> finishHook;
};
