// The loading layer finishes exactly once, whatever arrives: nothing, pictures, atlases
// queued after its creation, or files that fail to load.
#include <string>
#include <vector>

#include "SceneTestSupport.h"
#include "engine/TextureCache.h"
#include "scenes/LayerLoader.h"

namespace {

class LayerLoaderTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        bw::TextureCache::instance().removeAllTextures();
    }
    IntrusivePtr<LayerLoader> make(const std::vector<std::string>& textures) {
        return LayerLoader::create(textures, [this] { ++finished; });
    }
    // Lets the background reads end and their completions arrive.
    static void arrive() {
        bw::TextureCache::instance().waitForPendingLoads();
        step(0);
    }
    int finished = 0;
};

TEST_F(LayerLoaderTest, NothingQueuedFinishesOnTheFirstFrameNotInCreate) {
    auto loader = make({});
    EXPECT_EQ(finished, 0) << "the caller may still queue atlases";
    step(0);
    EXPECT_EQ(finished, 1);
    step(0.1f, 3);
    EXPECT_EQ(finished, 1);
    EXPECT_FLOAT_EQ(loader->getBar()->getPercentage(), 100);
}

TEST_F(LayerLoaderTest, FinishesOnceAfterTheLastPictureWhetherItLoadedOrNot) {
    struct Case {
        std::vector<std::string> textures;
        std::vector<std::string> missing;
    };
    const Case cases[] = {
        {{"images/plain.png", "images/square.png", "images/progbar1.png"}, {}},
        {{"images/plain.png", "images/nosuch.png"}, {"images/nosuch.png"}},
        {{"images/gone.png"}, {"images/gone.png"}},
    };
    for (const Case& c : cases) {
        finished = 0;
        bw::LogCapture log;
        auto loader = make(c.textures);
        arrive();
        EXPECT_EQ(finished, 1) << c.textures.front();
        EXPECT_EQ(loader->getLoaded(), c.textures.size());
        EXPECT_FLOAT_EQ(loader->getBar()->getPercentage(), 100);
        for (const auto& name : c.missing) EXPECT_EQ(log.count("[" + name + "]"), 1u) << name;
        step(0.1f, 2);
        EXPECT_EQ(finished, 1);
    }
}

TEST_F(LayerLoaderTest, AtlasesQueuedRightAfterCreationAreWaitedForAndRegistered) {
    // What the callback finds when it runs: the atlas must be in by then.
    bool atlasReady = false;
    IntrusivePtr<LayerLoader> loader = LayerLoader::create({}, [&] {
        ++finished;
        atlasReady = ImageManager::shared().spriteFrame("images/ui.plist::icon.png") != nullptr;
    });
    // An atlas without a name goes by its path; one not ending in ".plist" loads nothing.
    loader->addPlists({{"images/ui.plist", ""}, {"images/notanatlas.xml", "other"}});
    ASSERT_EQ(loader->getTextureCount(), 1u);
    arrive();
    step(0.1f, 2);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(atlasReady);
    EXPECT_FLOAT_EQ(loader->getBar()->getPercentage(), 100);
}

TEST_F(LayerLoaderTest, WorkQueuedAfterTheEndDoesNotFinishItAgain) {
    auto loader = make({"images/plain.png"});
    arrive();
    ASSERT_EQ(finished, 1);
    loader->addPlists({{"images/ui.plist", "ui"}});
    arrive();
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(loader->getLoaded(), 2u);
    EXPECT_FLOAT_EQ(loader->getBar()->getPercentage(), 100);
}

}  // namespace
