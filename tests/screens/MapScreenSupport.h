#pragma once
// The campaign map as the package ships it, driven headless: the shipped descriptions and
// the build's pictures, a store of the test's own, and content files of the test's own
// found before the package's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/ScoreCounter.h"
#include "battlescreen/GameScene.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "progression/MapScene.h"
#include "progression/EveryDayAward.h"
#include "progression/QuestManager.h"
#include "progression/RateMe.h"
#include "scenes/mlMenuItem.h"
#include "scenes/xmlLoader.h"
#include "storage/TempDir.h"
#include "storage/UserData.h"
#include "support/ScreenDriver.h"
#include "support/ShippedPackage.h"

class MapScreenFixture {
public:
    explicit MapScreenFixture(const std::string& language = "en") : package(language) {
        auto& files = bw::FileUtils::instance();
        std::vector<std::string> paths = files.searchPaths();
        paths.insert(paths.begin(), content.path());
        files.setSearchPaths(paths);
        fresh();
    }
    ~MapScreenFixture() {
        driver.frames(1);
        bw::Director::instance().reset();
        ScoreCounter::shared().reset();
        QuestManager::shared().clear();
    }

    // A fresh store, wallet and quest set.
    void fresh() {
        xmlLoader::clearCache();
        package.restartStore();
        // The first level's lessons would hold the battle until a tap.
        UserData::shared().write("usetutorial", false);
        // The rating prompt (tested on its own) would come over every third map.
        UserData::shared().write(RateMe::kKeyNever, true);
        // Today's gift (tested on its own) would come over the map as well.
        if (auto day = EveryDayAward::today()) UserData::shared().write(EveryDayAward::kKeyDay, *day);
        ScoreCounter::shared().reset();
        QuestManager::shared().clear();
    }
    void write(const std::string& path, const std::string& text) {
        content.write(path, text);
        xmlLoader::clearCache();
    }

    MapScene* showMap() {
        auto map = MapScene::create();
        EXPECT_TRUE(map);
        if (!map) return nullptr;
        if (driver.scene()) {
            // A later visit: the new map replaces the running scene, as leaving a battle does.
            bw::Director::instance().replaceScene(map.get());
            driver.frames(1);
        } else {
            driver.run(map.get());
        }
        return dynamic_cast<MapScene*>(driver.scene()) == map.get() ? map.get() : nullptr;
    }
    MapScene* map() const { return dynamic_cast<MapScene*>(driver.scene()); }
    static std::string flag(int level) { return "maplayer/scroller/map/flags/flag" + std::to_string(level); }
    std::string flagImage(int level) const {
        auto* item = dynamic_cast<mlMenuItem*>(driver.find(flag(level)));
        return item ? item->getImageNormal() : "";
    }
    // Steps until the running scene is a T, for at most `seconds`.
    template <class T>
    T* stepUntil(float seconds) {
        for (float t = 0; t < seconds; t += driver.step()) {
            if (auto* scene = dynamic_cast<T*>(driver.scene())) return scene;
            driver.frames(1);
        }
        return dynamic_cast<T*>(driver.scene());
    }
    static UserData& store() { return UserData::shared(); }

    bw::testing::ShippedPackage package;
    TempDir content;
    bw::testing::ScreenDriver driver;
};
