#pragma once
// Gear tests run on the catalogue fixtures, a fresh progress store and a hand-driven
// clock. restart() drops everything in memory and loads it back from the save file, as
// a new start of the game does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/mlTowersInfo.h"
#include "core/Clock.h"
#include "engine/FileUtils.h"
#include "progression/GearsBase.h"
#include "progression/InventoryGear.h"
#include "progression/TowerEquipment.h"
#include "storage/TempDir.h"
#include "storage/UserData.h"
#include "storage/mlUserData.h"

// "[value]", as log lines quote offending values.
inline std::string quoted(const std::string& value) {
    std::string out = "[";
    out += value;
    out += ']';
    return out;
}

class GearFixture : public ::testing::Test {
protected:
    static constexpr int64_t kStart = 1'700'000'123;  // more digits than a short float keeps

    void SetUp() override {
        auto& files = bw::FileUtils::instance();
        _searchPaths = files.searchPaths();
        _writable = files.getWritablePath();
        files.setSearchPaths({std::string(BW_TEST_FIXTURES) + "/catalog/"});
        files.setWritablePath(_save.path());
        __userdata::reset();
        GearsBase::shared().load(GearsBase::kPath);
        mlTowersInfo::shared().clear();
        InventoryGear::shared().clear();
        InventoryGear::shared().load();
    }
    void TearDown() override {
        InventoryGear::shared().clear();
        TowerEquipment::shared().clear();
        auto& files = bw::FileUtils::instance();
        files.setSearchPaths(_searchPaths);
        files.setWritablePath(_writable);
        __userdata::reset();
    }

    // A new start of the game: the store is read again from the save file.
    void restart() {
        __userdata::reset();
        InventoryGear::shared().clear();
        InventoryGear::shared().load();
    }

    InventoryGear& inventory() { return InventoryGear::shared(); }
    TowerEquipment& equipment() { return TowerEquipment::shared(); }

    ManualClock clock{kStart};
    TempDir _save;

private:
    std::vector<std::string> _searchPaths;
    std::string _writable;
};
