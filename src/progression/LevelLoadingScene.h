#pragma once
// The loading screen between the map and a battle: it shows a hint, loads what the level
// needs and then replaces itself with the battle scene.
#include "battle/GameMode.h"
#include "core/IntrusivePtr.h"
#include "scenes/SmartScene.h"

class LevelLoadingScene : public SmartScene {
public:
    // Empty when the screen cannot be set up.
    static IntrusivePtr<LevelLoadingScene> create(int levelIndex, GameMode mode);
    bool init(int levelIndex, GameMode mode);
    using SmartScene::init;

    void update(float dt) override;
    // Replaces this scene with the battle.
    void pushGame();

private:
    int levelIndex = 0;
    GameMode mode = GameMode::normal;
};
