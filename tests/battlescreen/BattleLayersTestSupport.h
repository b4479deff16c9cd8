#pragma once
// The battle screen with its pushed layers: pause, result, item shop and lesson pages,
// found on the scene's layer stack and tapped by their description paths.
#include "BattleScreenSupport.h"
#include "battle/FinishLevelParams.h"
#include "battle/ScoreCounter.h"
#include "battlescreen/TutorialManager.h"
#include "core/NodePath.h"
#include "engine/RasterRenderer.h"
#include "progression/InventoryGear.h"
#include "storage/UserData.h"
#include "support/ScreenDriver.h"

class BattleLayersTest : public BattleScreenTest {
protected:
    void SetUp() override {
        BattleScreenTest::SetUp();
        InventoryGear::shared().clear();
    }
    // A picture of the screen as it is now, kept under the build's test pictures to look at.
    static void keepPicture(const std::string& name) {
        bw::RasterRenderer picture({1366, 768}, 683, 384);
        bw::Director::instance().drawScene(picture);
        EXPECT_TRUE(picture.savePng(bw::testing::ScreenDriver::pictureFolder() + "/" + name + ".png")) << name;
    }
    void TearDown() override {
        TutorialManager::recreate();
        BattleScreenTest::TearDown();
    }

    // A file of the test's own over one the set-up has already looked up.
    void writeAfterUse(const std::string& path, const std::string& text) {
        write(path, text);
        auto& files = bw::FileUtils::instance();
        files.setSearchPaths(std::vector<std::string>(files.searchPaths()));
    }

    template <class T = bw::Layer>
    T* top() const {
        return dynamic_cast<T*>(scene->getTopLayer());
    }
    bw::Node* node(const std::string& path) const { return getNodeByPath(scene.get(), path); }
    void tapPath(const std::string& path) {
        bw::Node* target = node(path);
        ASSERT_TRUE(target) << path;
        tap(target);
    }
    // The level ends as the board reports it; the result layer follows a second later.
    void finish(bool won, int stars) {
        FinishLevelParams params;
        params.livesLeft = won ? 5 : 0;
        params.stars = stars;
        layer().onFinishGame(params);
        frames(70);
    }
};
