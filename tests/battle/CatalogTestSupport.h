#pragma once
// A fresh progress store in a temporary folder and the catalogue fixtures as the only
// resource folder, restored after each test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "storage/TempDir.h"
#include "storage/UserData.h"
#include "storage/mlUserData.h"

class CatalogFixture : public ::testing::Test {
protected:
    void SetUp() override {
        auto& files = bw::FileUtils::instance();
        _searchPaths = files.searchPaths();
        _writable = files.getWritablePath();
        files.setSearchPaths({std::string(BW_TEST_FIXTURES) + "/catalog/"});
        files.setWritablePath(_save.path());
        __userdata::reset();
    }
    void TearDown() override {
        auto& files = bw::FileUtils::instance();
        files.setSearchPaths(_searchPaths);
        files.setWritablePath(_writable);
        __userdata::reset();
    }

    TempDir _save;

private:
    std::vector<std::string> _searchPaths;
    std::string _writable;
};
