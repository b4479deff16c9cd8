#pragma once
// The shipped package as the only resource folder and a save folder of the test's own,
// with every battle service as a new process would find it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/BattleServices.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "storage/TempDir.h"

class CampaignFixture : public ::testing::Test {
protected:
    void SetUp() override {
        auto& files = bw::FileUtils::instance();
        _searchPaths = files.searchPaths();
        _writable = files.getWritablePath();
        files.setSearchPaths({packageDir()});
        files.setWritablePath(_save.path());
        resetBattleServices();
    }
    void TearDown() override {
        auto& files = bw::FileUtils::instance();
        files.setSearchPaths(_searchPaths);
        files.setWritablePath(_writable);
        bw::LogCapture quiet;  // the services find no package any more, and say so
        resetBattleServices();
    }

    static std::string packageDir() { return std::string(BW_ASSETS_DIR) + "/"; }

    TempDir _save;

private:
    std::vector<std::string> _searchPaths;
    std::string _writable;
};
