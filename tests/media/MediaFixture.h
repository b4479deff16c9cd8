/*
 * Each test sees the media fixtures as its single search path and starts with no textures loaded.
 * Paths, cache and picture scale belong to shared singletons, so TearDown() puts them back for
 * whatever test runs next.
 */
#pragma once
// Search paths over the media fixtures, and a texture cache emptied around each test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/TextureCache.h"

class MediaTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousPaths = bw::FileUtils::instance().searchPaths();
        bw::FileUtils::instance().setSearchPaths({std::string(BW_TEST_FIXTURES) + "/media"});
        bw::TextureCache::instance().removeAllTextures();
    }
    void TearDown() override {
        bw::TextureCache::instance().setPictureScale(1);
        bw::TextureCache::instance().removeAllTextures();
        bw::FileUtils::instance().setSearchPaths(previousPaths);
    }

private:
    std::vector<std::string> previousPaths;
};
