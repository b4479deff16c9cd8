#pragma once
// The shipped package as the only resource folder and a save folder of the test's own,
// with every battle service as a new process would find it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/BattleServices.h"
#include "battle/sim/SimAll.h"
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

    // What "bulwarkia-sim --all" plays, in this test's save folder; fails the test when
    // the run cannot be made.
    std::vector<SimResult> playWholeCampaign(bool traceHash = false) {
        SimOptions options;
        options.package = packageDir();
        options.saveDir = _save.path();
        options.traceHash = traceHash;
        std::string err;
        int status = -1;
        std::vector<SimResult> results;
        {
            bw::LogCapture quiet;
            results = playCampaign(options, err, status);
        }
        EXPECT_EQ(status, 0) << err;
        return results;
    }

    TempDir _save;

private:
    std::vector<std::string> _searchPaths;
    std::string _writable;
};
