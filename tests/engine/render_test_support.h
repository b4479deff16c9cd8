#pragma once
// Shared set-up for the drawing and resource tests: the fixture folder on the search paths,
// empty texture and frame caches before and after each test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/BitmapFont.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Renderer.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

namespace bw::testing {

inline std::string renderFixture(const std::string& name) {
    return std::string(BW_TEST_FIXTURES) + "/engine/render/" + name;
}

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        _savedPaths = FileUtils::instance().searchPaths();
        FileUtils::instance().setSearchPaths({std::string(BW_TEST_FIXTURES) + "/engine/render/", BW_ASSETS_DIR});
        clearCaches();
    }
    void TearDown() override {
        // Deliver anything still queued so no completion outlives its test.
        TextureCache::instance().waitForPendingLoads();
        Director::instance().getScheduler().update(0);
        clearCaches();
        FileUtils::instance().setSearchPaths(_savedPaths);
    }
    static void clearCaches() {
        TextureCache::instance().setPictureScale(1);
        TextureCache::instance().removeAllTextures();
        SpriteFrameCache::instance().removeSpriteFrames();
        BitmapFont::clearCache();
    }
    // One frame of the engine's main-thread work.
    static void step() { Director::instance().getScheduler().update(0); }

    RecordingRenderer renderer;

private:
    std::vector<std::string> _savedPaths;
};

inline void expectNear(const Vec2& a, const Vec2& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}

}  // namespace bw::testing
