// Texture cache: sizes from image headers, failures, removal, and asynchronous loading
// whose completion is never synchronous and arrives exactly once.
#include <filesystem>
#include <vector>

#include "engine/Log.h"
#include "engine/Sprite.h"
#include "render_test_support.h"

using namespace bw;
using namespace bw::testing;

namespace {

using TextureCacheTest = RenderTest;

// The bare name and the full fixture path have to end at one cache entry. Comparing get() checks
// for the same object, so a second load of the same file would fail here even with equal pixels.
TEST_F(TextureCacheTest, SynchronousLoadKnowsTheSizeAndIsCached) {
    auto t = TextureCache::instance().addImage("atlas.png");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->getPixelsWide(), 128);
    EXPECT_EQ(t->getPixelsHigh(), 64);
    EXPECT_EQ(TextureCache::instance().addImage("atlas.png").get(), t.get());
    EXPECT_EQ(TextureCache::instance().addImage(renderFixture("atlas.png")).get(), t.get());
    EXPECT_EQ(TextureCache::instance().getTextureForKey("atlas.png"), t.get());
}

TEST_F(TextureCacheTest, AtScaleTwoAPictureWithASharperTwinTakesItAndKeepsItsDesignSize) {
    // "2x/sprite.png" is 64 x 32; "sprite.png" 32 x 16; "atlas.png" has no twin.
    TextureCache& cache = TextureCache::instance();
    cache.setPictureScale(2);
    auto sharp = cache.addImage("sprite.png");
    ASSERT_TRUE(sharp);
    EXPECT_EQ(sharp->getPixelsWide(), 64);
    // Content scale is pixels per design unit: 64 pixels at scale 2 cover 32 units, which is the
    // width checked on the sprite below.
    EXPECT_EQ(sharp->getContentScale(), 2.0f);
    auto sprite = Sprite::create("sprite.png");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->getTexture(), sharp.get());
    EXPECT_EQ(sprite->getContentSize(), Size(32, 16));
    SpriteQuad quad;
    ASSERT_TRUE(sprite->getQuad(quad));
    // The difference of two opposite corners gives the drawn size whatever the anchor, so this
    // checks the quad itself and not just the stored content size.
    expectNear(quad.pos[TR] - quad.pos[BL], Vec2(32, 16));

    // The picture scale is still 2 here, but a picture without a twin is loaded as it is and keeps
    // scale 1.
    auto plain = cache.addImage("atlas.png");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->getPixelsWide(), 128);
    EXPECT_EQ(plain->getContentScale(), 1.0f);
    // Pages whose regions count their own pixels are taken as named.
    auto named = cache.addImageAsNamed("sprite.png");
    // The twin is already cached for this name, yet the request as named must not be answered with
    // it: 32 pixels at scale 1, not 64 at scale 2.
    ASSERT_TRUE(named);
    EXPECT_EQ(named->getPixelsWide(), 32);
    EXPECT_EQ(named->getContentScale(), 1.0f);
    // A picture loaded ahead by a loading screen is the one a sprite takes later.
    Texture* early = nullptr;
    // Emptying the cache makes the asynchronous request load the picture anew. The handles in
    // sharp and named still keep their textures alive, but the cache no longer knows them.
    cache.removeAllTextures();
    cache.addImageAsync("sprite.png", [&](Texture* t) { early = t; });
    cache.waitForPendingLoads();
    step();
    ASSERT_TRUE(early);
    EXPECT_EQ(early->getContentScale(), 2.0f);
    // Equal addresses show that the later synchronous call took the texture loaded ahead and did
    // not make a second one. The raw pointer in early owns nothing, so nothing may be dropped from
    // the cache before this comparison.
    EXPECT_EQ(cache.addImage("sprite.png").get(), early);

    cache.setPictureScale(1);
    // The twin was the last answer for this name, so the change of scale must make the cache
    // choose again.
    EXPECT_EQ(cache.addImage("sprite.png")->getPixelsWide(), 32);
    // Asked for by its own name, the twin still knows its scale.
    cache.removeAllTextures();
    EXPECT_EQ(cache.addImageAsNamed("2x/sprite.png")->getContentScale(), 2.0f);
}

// Covers a file that does not exist and one that exists but cannot be read as a picture. The log
// capture is made anew for each name, so the count of one line belongs to that name alone, and the
// final size check shows that a failure leaves no entry behind.
TEST_F(TextureCacheTest, MissingOrBrokenPicturesGiveNullAndOneLineNamingThem) {
    for (const char* name : {"nothere.png", "not_an_image.png"}) {
        LogCapture log;
        EXPECT_FALSE(TextureCache::instance().addImage(name)) << name;
        ASSERT_EQ(log.lines().size(), 1u) << name;
        EXPECT_TRUE(log.contains(std::string("[") + name + "]")) << name;
    }
    EXPECT_EQ(TextureCache::instance().size(), 0u);
}

TEST_F(TextureCacheTest, PixelsAreDecodedOnDemandPremultiplied) {
    auto t = TextureCache::instance().addImage("sprite.png");  // red at alpha 128
    ASSERT_TRUE(t);
    const auto& px = t->pixels();
    // Four bytes per pixel: 32 × 16 × 4 = 2048. Index 0 is the red and index 3 the alpha of the
    // first pixel.
    ASSERT_EQ(px.size(), 32u * 16u * 4u);
    EXPECT_EQ(px[0], 128);  // 255 × 128 / 255
    EXPECT_EQ(px[1], 0);
    EXPECT_EQ(px[3], 128);
}

// A name asked for before is answered from memory only while that answer still holds:
// after its texture was dropped, the picture scale changed or the search paths moved.
TEST_F(TextureCacheTest, APictureAskedForAgainFollowsDropsScaleAndSearchPaths) {
    TextureCache& cache = TextureCache::instance();
    IntrusivePtr<Texture> first = cache.addImage("sprite.png");
    ASSERT_TRUE(first);
    EXPECT_EQ(cache.addImage("sprite.png").get(), first.get());
    // The handle in first keeps the removed texture alive, so its address cannot be given to the
    // next one. Without it the inequality below could fail by chance even after a proper reload.
    cache.removeTexture(first.get());
    IntrusivePtr<Texture> again = cache.addImage("sprite.png");
    ASSERT_TRUE(again);
    EXPECT_NE(again.get(), first.get());
    EXPECT_EQ(cache.getTextureForKey("sprite.png"), again.get());

    cache.setPictureScale(2);
    EXPECT_EQ(cache.addImage("sprite.png")->getPixelsWide(), 64);  // the sharper twin
    cache.setPictureScale(1);
    EXPECT_EQ(cache.addImage("sprite.png")->getPixelsWide(), 32);

    const std::string folder = ::testing::TempDir() + "bw_request_cache/";
    std::filesystem::create_directories(folder);
    // The atlas is copied under the sprite's name so that the width tells which file was found:
    // 128 for this copy, 32 for the fixture. Overwriting allows for a copy left by an earlier run.
    std::filesystem::copy_file(renderFixture("atlas.png"), folder + "sprite.png",
                               std::filesystem::copy_options::overwrite_existing);
    auto saved = FileUtils::instance().searchPaths();
    // An empty name gives the fixture folder itself, with its closing slash. It comes second, so
    // the copy hides the real sprite.png.
    FileUtils::instance().setSearchPaths({folder, renderFixture("")});
    EXPECT_EQ(cache.addImage("sprite.png")->getPixelsWide(), 128);  // the file now found first
    // The paths go back before the folder is deleted, and the next request must return to the
    // fixture although the last answer came from the copy.
    FileUtils::instance().setSearchPaths(saved);
    EXPECT_EQ(cache.addImage("sprite.png")->getPixelsWide(), 32);
    std::filesystem::remove_all(folder);
}

// A texture counts as used while someone besides the cache holds it: here a handle for the atlas
// and a sprite for its picture.
TEST_F(TextureCacheTest, RemoveUnusedKeepsTexturesHeldElsewhere) {
    auto held = TextureCache::instance().addImage("atlas.png");
    auto sprite = Sprite::create("sprite.png");
    // The returned handle is dropped at the end of this statement, so the cache is left as the
    // sole owner and the texture goes with the unused ones.
    TextureCache::instance().addImage("particle.png");
    TextureCache::instance().removeUnusedTextures();
    EXPECT_NE(TextureCache::instance().getTextureForKey("atlas.png"), nullptr);
    EXPECT_NE(TextureCache::instance().getTextureForKey("sprite.png"), nullptr);
    EXPECT_EQ(TextureCache::instance().getTextureForKey("particle.png"), nullptr);
    TextureCache::instance().removeTexture(held.get());
    EXPECT_EQ(TextureCache::instance().getTextureForKey("atlas.png"), nullptr);
    EXPECT_EQ(held->getPixelsWide(), 128);  // the holder keeps it alive
    // Removal by key does not ask who still holds the texture: the sprite is alive, yet the entry
    // goes. The other two are out already, hence size 0.
    TextureCache::instance().removeTextureForKey("sprite.png");
    EXPECT_EQ(TextureCache::instance().size(), 0u);
}

// One row of the asynchronous table. With preload the picture is put in the cache before the
// request; expectTexture chooses between a texture with a silent log and a null with one line
// naming the path.
struct AsyncCase {
    const char* name;
    const char* path;
    bool preload;
    bool expectTexture;
};

class AsyncLoadTest : public RenderTest, public ::testing::WithParamInterface<AsyncCase> {};

// Three moments are told apart: the call itself, the end of the background work, and the next
// update. The completion may come at the third alone, so callers can rely on it never running
// inside addImageAsync, even for a picture already cached.
TEST_P(AsyncLoadTest, CompletionArrivesOnALaterUpdateExactlyOnce) {
    const AsyncCase& c = GetParam();
    if (c.preload) {
        ASSERT_TRUE(TextureCache::instance().addImage(c.path));
    }
    LogCapture log;
    std::vector<Texture*> delivered;
    TextureCache::instance().addImageAsync(c.path, [&](Texture* t) { delivered.push_back(t); });
    EXPECT_TRUE(delivered.empty()) << "delivered inside the call";

    TextureCache::instance().waitForPendingLoads();
    EXPECT_TRUE(delivered.empty()) << "delivered from the background thread";
    step();
    ASSERT_EQ(delivered.size(), 1u);
    // Further updates would show a completion that stayed queued and was delivered again.
    for (int i = 0; i < 5; ++i) step();
    ASSERT_EQ(delivered.size(), 1u);

    if (c.expectTexture) {
        ASSERT_NE(delivered[0], nullptr);
        EXPECT_EQ(delivered[0], TextureCache::instance().getTextureForKey(c.path));
        EXPECT_TRUE(log.lines().empty());
    } else {
        EXPECT_EQ(delivered[0], nullptr);
        EXPECT_EQ(log.count(std::string("[") + c.path + "]"), 1u);
    }
}

// The name of each row becomes the ending of its test's name, so it must be unique and hold just
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, AsyncLoadTest,
                         ::testing::Values(AsyncCase{"fresh", "atlas.png", false, true},
                                           AsyncCase{"cached", "atlas.png", true, true},
                                           AsyncCase{"missing", "nothere.png", false, false},
                                           AsyncCase{"not_an_image", "not_an_image.png", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The first step runs the queued function, which makes the request from inside the update. Even
// with the loading finished by the wait, the completion needs a second step.
TEST_F(TextureCacheTest, CompletionQueuedDuringAnUpdateWaitsForTheNextOne) {
    std::vector<Texture*> delivered;
    bool asked = false;
    Director::instance().getScheduler().performFunctionInMainThread([&] {
        asked = true;
        TextureCache::instance().addImageAsync("atlas.png", [&](Texture* t) { delivered.push_back(t); });
    });
    step();
    // Without this check an update that never ran the function would also leave delivered empty,
    // and the test would prove less than it seems to.
    ASSERT_TRUE(asked);
    TextureCache::instance().waitForPendingLoads();
    EXPECT_TRUE(delivered.empty());
    step();
    EXPECT_EQ(delivered.size(), 1u);
}

// Both requests are made before any update, so the second cannot find a delivered result. They
// must still share one texture and one cache entry, and the second step checks that neither
// completion comes twice.
TEST_F(TextureCacheTest, TwoRequestsForOnePictureEachGetTheSameTextureOnce) {
    std::vector<Texture*> first, second;
    TextureCache::instance().addImageAsync("atlas.png", [&](Texture* t) { first.push_back(t); });
    TextureCache::instance().addImageAsync("atlas.png", [&](Texture* t) { second.push_back(t); });
    TextureCache::instance().waitForPendingLoads();
    step();
    step();
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_NE(first[0], nullptr);
    EXPECT_EQ(first[0], second[0]);
    EXPECT_EQ(TextureCache::instance().size(), 1u);
}

TEST_F(TextureCacheTest, SlowBackgroundReadIsPolledUntilItArrives) {
    // Without waiting, the completion may need several updates; it still comes once.
    int calls = 0;
    Texture* got = nullptr;
    TextureCache::instance().addImageAsync("sprite.png", [&](Texture* t) {
        ++calls;
        got = t;
    });
    // The bound makes a completion that never comes fail the test instead of hanging it. If the
    // loop runs out before the picture is read, the wait and the step after it finish the job; if
    // not, they check that nothing comes again.
    for (int i = 0; i < 2000 && calls == 0; ++i) step();
    TextureCache::instance().waitForPendingLoads();
    step();
    EXPECT_EQ(calls, 1);
    EXPECT_NE(got, nullptr);
}

}  // namespace
