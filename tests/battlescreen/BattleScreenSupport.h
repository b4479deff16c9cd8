#pragma once
// The battle screen on the shipped package (with the build's pictures), a save folder
// and a content folder of the test's own ahead of the package, driven by injected
// touches and fixed frames as a player would drive it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "../storage/TempDir.h"
#include "app/DesktopLaunch.h"
#include "battle/GameBoard.h"
#include "battle/ScoreCounter.h"
#include "battlescreen/GameLayer.h"
#include "battlescreen/GameScene.h"
#include "battlescreen/TutorialManager.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "scenes/xmlLoader.h"
#include "storage/UserData.h"

class BattleScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& files = bw::FileUtils::instance();
        writable = files.getWritablePath();
        bw::Director::instance().reset();
        bw::Director::instance().setDesignResolutionSize(1366, 768);
        files.setWritablePath(save.path());
        ASSERT_TRUE(desktop::bootGame({BW_ASSETS_DIR, BW_GENERATED_DIR}));
        files.setSearchPaths({content.path(), BW_ASSETS_DIR, BW_GENERATED_DIR});
        xmlLoader::clearCache();
        // The lessons of the first levels would stop the battle for a tap; the tests about
        // them switch them on.
        UserData::shared().write("usetutorial", false);
        TutorialManager::recreate();
    }
    void TearDown() override {
        scene = nullptr;
        bw::Director::instance().reset();
        xmlLoader::clearCache();
        bw::FileUtils::instance().setWritablePath(writable);
    }

    // A file of the test's own, found before the package's.
    void write(const std::string& path, const std::string& text) {
        content.write(path, text);
        xmlLoader::clearCache();
    }
    static std::string shipped(const std::string& path) {
        std::ifstream in(std::string(BW_ASSETS_DIR) + "/" + path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The battle of `level`, shown and played until the camera flight has ended.
    GameLayer& start(int level, GameMode mode = GameMode::normal) {
        scene = GameScene::create(level, mode);
        EXPECT_TRUE(scene);
        bw::Director::instance().runWithScene(scene.get());
        for (int i = 0; i < 240 && !scene->getGameLayer()->isTouchNormal(); ++i) frames(1);
        EXPECT_TRUE(scene->getGameLayer()->isTouchNormal());
        return *scene->getGameLayer();
    }
    GameLayer& layer() { return *scene->getGameLayer(); }
    GameBoard& board() { return layer().getGameBoard(); }

    static void frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) bw::Director::instance().step(dt);
    }
    void touchDown(const bw::Vec2& at) { input().injectTouchesBegan({{finger, at}}); }
    void touchMove(const bw::Vec2& to) { input().injectTouchesMoved({{finger, to}}); }
    void touchUp(const bw::Vec2& at) { input().injectTouchesEnded({{finger++, at}}); }
    void tapScreen(const bw::Vec2& at) {
        touchDown(at);
        touchUp(at);
        frames(1);
    }
    void tapMap(const bw::Vec2& at) { tapScreen(layer().mapToScreen(at)); }
    // A tap on the middle of a node as drawn.
    void tap(bw::Node* node) {
        ASSERT_TRUE(node);
        const bw::Size s = node->getContentSize();
        tapScreen(node->convertToWorldSpace({s.width / 2, s.height / 2}));
    }
    static bw::EventDispatcher& input() { return bw::Director::instance().getEventDispatcher(); }

    IntrusivePtr<GameScene> scene;
    TempDir save, content;
    std::string writable;
    int finger = 1;
    bw::LogCapture log;
};
