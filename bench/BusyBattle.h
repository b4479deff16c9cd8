#pragma once
// The battle screen at the busiest moment of the heaviest shipped level, for the screen's
// frame benchmarks: the frame with the most units on the board, found by playing the level
// once with a player who calls every wave as soon as its icon shows and whose lives never
// run out.
#include "BenchPackage.h"
#include "app/DesktopLaunch.h"
#include "battle/ScoreCounter.h"
#include "battlescreen/GameScene.h"
#include "battlescreen/WaveIcon.h"
#include "engine/Director.h"
#include "engine/Random.h"

namespace benchsupport {

inline constexpr int kHeaviestLevel = 5;
inline constexpr float kFrame = 1.0f / 60;
inline constexpr int kSearchFrames = 60 * 240;

// The battle after `frames` frames of a player who calls every wave as soon as its icon
// shows and whose lives never run out.
class BusyBattle {
public:
    explicit BusyBattle(int frames) {
        benchsupport::useShippedPackage();
        bw::Director::instance().reset();
        bw::Director::instance().setDesignResolutionSize(1366, 768);
        desktop::bootGame({BW_ASSETS_DIR, BW_GENERATED_DIR});
        bw::gameRandom().seed48(5);
        bw::visualRandom().seed48(5);
        scene = GameScene::create(kHeaviestLevel, GameMode::normal);
        bw::Director::instance().runWithScene(scene.get());
        for (int i = 0; i < frames; ++i) step();
    }
    ~BusyBattle() {
        scene = nullptr;
        bw::Director::instance().reset();
    }
    void step() {
        ScoreCounter::shared().setMoney(ScoreCounter::kLives, 1000, false);
        GameLayer& layer = *scene->getGameLayer();
        if (!layer.getWaveIcons().empty() && layer.getWaveIcons().front()->isVisible())
            layer.getWaveIcons().front()->on_click(nullptr);
        bw::Director::instance().step(kFrame);
    }
    GameBoard& board() { return scene->getGameLayer()->getGameBoard(); }

    IntrusivePtr<GameScene> scene;
};

// The frame with the most units on the board.
inline int busiestFrame() {
    static const int frame = [] {
        BusyBattle battle(0);
        size_t most = 0;
        int at = 0;
        for (int i = 0; i < kSearchFrames && !battle.board().getIsGameFinished(); ++i) {
            battle.step();
            if (battle.board().units().size() > most) {
                most = battle.board().units().size();
                at = i + 1;
            }
        }
        return at;
    }();
    return frame;
}

}  // namespace benchsupport
