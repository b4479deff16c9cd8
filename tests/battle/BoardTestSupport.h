#pragma once
// The board fixtures as the only resource folder, a fresh save folder, and every battle
// service back to the state of a new process, before and after each test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/Collection.h"
#include "battle/LevelParams.h"
#include "battle/ScoreCounter.h"
#include "battle/WaveGenerator.h"
#include "battle/mlTowersInfo.h"
#include "engine/FileUtils.h"
#include "scenes/xmlLoader.h"
#include "storage/Settings.h"
#include "storage/TempDir.h"
#include "storage/UserData.h"
#include "storage/mlUserData.h"

class BoardFixture : public ::testing::Test {
protected:
    void SetUp() override {
        auto& files = bw::FileUtils::instance();
        _searchPaths = files.searchPaths();
        _writable = files.getWritablePath();
        files.setSearchPaths({std::string(BW_TEST_FIXTURES) + "/board/"});
        files.setWritablePath(_save.path());
        resetServices();
    }
    void TearDown() override {
        auto& files = bw::FileUtils::instance();
        files.setSearchPaths(_searchPaths);
        files.setWritablePath(_writable);
        settings::resetStorageSettings();
        resetServices();
    }

    // As a new process would start: the save opened again, then the services read it.
    static void resetServices() {
        __userdata::reset();
        xmlLoader::clearCache();
        ScoreCounter::shared().reset();
        Collection::shared().reset();
        WaveGenerator::shared().reset();
    }

    static UserData& user() { return UserData::shared(); }
    static ScoreCounter& counters() { return ScoreCounter::shared(); }

    TempDir _save;

private:
    std::vector<std::string> _searchPaths;
    std::string _writable;
};
