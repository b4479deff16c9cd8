// Atlas descriptions: frames with rotation, offset and source size; damaged files give no
// frames, one log line naming the file and no crash; private caches stay private.
#include "engine/AtlasFile.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "render_test_support.h"

using namespace bw;
using namespace bw::testing;

namespace {

using AtlasTest = RenderTest;

TEST_F(AtlasTest, FramesCarryRectRotationOffsetAndSourceSize) {
    SpriteFrameCache& cache = SpriteFrameCache::instance();
    // The return value is the number of frames added.
    EXPECT_EQ(cache.addSpriteFramesWithFile("atlas.plist"), 4u);
    EXPECT_TRUE(cache.isSpriteFramesWithFileLoaded("atlas.plist"));

    SpriteFrame* plain = cache.getSpriteFrameByName("plain.png");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getRect(), Rect(0, 0, 32, 16));
    EXPECT_FALSE(plain->isRotated());
    // The picture goes into the shared texture cache under its own file name, so other users of
    // that key get the same texture.
    EXPECT_EQ(plain->getTexture(), TextureCache::instance().getTextureForKey("atlas.png"));

    SpriteFrame* turned = cache.getSpriteFrameByName("turned.png");
    ASSERT_NE(turned, nullptr);
    EXPECT_TRUE(turned->isRotated());
    // The rectangle keeps the upright size of 20 x 10, while the region actually read from the
    // picture has its sides swapped to 10 x 20.
    EXPECT_EQ(turned->getRect(), Rect(40, 0, 20, 10));
    EXPECT_EQ(turned->getTextureRegion(), Rect(40, 0, 10, 20));
    EXPECT_EQ(turned->getOffset(), Vec2(1, -1));
    EXPECT_EQ(turned->getOriginalSize(), Size(24, 12));

    SpriteFrame* bare = cache.getSpriteFrameByName("bare.png");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->getOffset(), Vec2(0, 0));
    EXPECT_EQ(bare->getOriginalSize(), Size(8, 8));
}

TEST_F(AtlasTest, PictureDefaultsToThePlistPathWithPng) {
    EXPECT_EQ(SpriteFrameCache::instance().addSpriteFramesWithFile("sprites.plist"), 1u);
    SpriteFrame* f = SpriteFrameCache::instance().getSpriteFrameByName("one.png");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->getTexture(), TextureCache::instance().getTextureForKey("sprites.png"));
}

TEST_F(AtlasTest, RotatedFrameSamplesTheTurnedRegion) {
    SpriteFrameCache::instance().addSpriteFramesWithFile("atlas.plist");
    auto s = Sprite::createWithSpriteFrameName("turned.png");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getContentSize(), Size(24, 12));
    SpriteQuad q;
    ASSERT_TRUE(s->getQuad(q));
    // Trimmed 20 × 10 inside 24 × 12, shifted by the offset (1, -1).
    expectNear(q.pos[BL], {3, 0});
    // The trimmed picture is centred in its source size, leaving margins of (24 - 20) / 2 = 2 and
    // (12 - 10) / 2 = 1. The offset makes them 2 + 1 = 3 and 1 - 1 = 0, and adding 20 x 10 gives
    // this far corner.
    expectNear(q.pos[TR], {23, 10});
    // Stored turned clockwise in the 10 × 20 region at (40, 0) of a 128 × 64 picture: the
    // picture's top edge runs down the region's right side.
    expectNear(q.tex[TL], {50.0f / 128, 0});
    // Along the sprite's width only the vertical texture coordinate changes, and along its height
    // only the horizontal one. An unturned frame would have it the other way round.
    expectNear(q.tex[TR], {50.0f / 128, 20.0f / 64});
    expectNear(q.tex[BL], {40.0f / 128, 0});
    expectNear(q.tex[BR], {40.0f / 128, 20.0f / 64});
}

struct DamagedCase {
    const char* file;
    const char* detail;  // a fragment the single log line must contain besides the file
};

class DamagedAtlasTest : public RenderTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedAtlasTest, GivesNoFramesAndOneLineNamingTheFile) {
    const DamagedCase& c = GetParam();
    // Must exist before the load, so that it catches the line written during it.
    LogCapture log;
    EXPECT_EQ(SpriteFrameCache::instance().addSpriteFramesWithFile(c.file), 0u);
    EXPECT_TRUE(SpriteFrameCache::instance().frames().empty());
    // A failed file is not remembered as loaded.
    EXPECT_FALSE(SpriteFrameCache::instance().isSpriteFramesWithFileLoaded(c.file));
    // ASSERT and not EXPECT, because the messages below read the first line and there might be
    // none.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains(std::string("[") + c.file + "]")) << log.lines()[0];
    EXPECT_TRUE(log.contains(c.detail)) << log.lines()[0];
}

// The damage ranges from the file itself to single values. A bad rectangle is quoted in full, a
// missing picture is named beside the description that asked for it, and a picture passed as a
// description fails as XML.
INSTANTIATE_TEST_SUITE_P(Files, DamagedAtlasTest,
                         ::testing::Values(DamagedCase{"malformed.plist", "XML"},
                                           DamagedCase{"badrect.plist", "[{{0,0},{abc,16}}]"},
                                           DamagedCase{"noframes.plist", "[frames]"},
                                           DamagedCase{"missing_texture.plist", "[nothere.png]"},
                                           DamagedCase{"nothere.plist", "atlas"},
                                           DamagedCase{"atlas.png", "XML"}));

TEST_F(AtlasTest, FramesOutsideTheirPictureAreDroppedOneByOne) {
    LogCapture log;
    // Unlike a damaged file, one bad frame does not cost the others: the count covers the frames
    // that were kept.
    EXPECT_EQ(SpriteFrameCache::instance().addSpriteFramesWithFile("atlas_outside.plist"), 2u);
    EXPECT_NE(SpriteFrameCache::instance().getSpriteFrameByName("inside.png"), nullptr);
    EXPECT_EQ(SpriteFrameCache::instance().getSpriteFrameByName("outside.png"), nullptr);
    // The turned size decides: 10 × 20 stored turned at (0, 50) needs rows 50..60 of 64 and
    // fits; 20 × 10 stored turned needs rows 50..70 and does not, though unturned it would.
    EXPECT_NE(SpriteFrameCache::instance().getSpriteFrameByName("turned_fits.png"), nullptr);
    EXPECT_EQ(SpriteFrameCache::instance().getSpriteFrameByName("turned_outside.png"), nullptr);
    // One line for each dropped frame and none for the two that fit.
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.count("[outside.png]"), 1u);
    EXPECT_EQ(log.count("[turned_outside.png]"), 1u);
}

TEST_F(AtlasTest, PrivateCacheLoadsWithoutRegisteringGlobally) {
    {
        // Lives in its own block so that the last check runs after its destruction, when the
        // shared cache must still be empty.
        SpriteFrameCache temporary;
        EXPECT_EQ(temporary.addSpriteFramesWithFile("atlas.plist"), 4u);
        // Ordered by name, as callers walking the frames expect.
        std::vector<std::string> names;
        for (const auto& [name, frame] : temporary.frames()) names.push_back(name);
        EXPECT_EQ(names, (std::vector<std::string>{"bare.png", "plain.png", "trimmed.png", "turned.png"}));
        EXPECT_EQ(SpriteFrameCache::instance().getSpriteFrameByName("plain.png"), nullptr);
        EXPECT_FALSE(SpriteFrameCache::instance().isSpriteFramesWithFileLoaded("atlas.plist"));
    }
    EXPECT_TRUE(SpriteFrameCache::instance().frames().empty());
}

TEST_F(AtlasTest, PictureLoadedAsynchronouslyFirstIsReused) {
    Texture* arrived = nullptr;
    TextureCache::instance().addImageAsync("atlas.png", [&](Texture* t) { arrived = t; });
    // The load has to be finished and its callback delivered before the atlas is added. Otherwise
    // `arrived` would still be null and there would be no earlier texture to compare with.
    TextureCache::instance().waitForPendingLoads();
    step();
    ASSERT_NE(arrived, nullptr);
    SpriteFrameCache::instance().addSpriteFramesWithFile("atlas.plist");
    // The same pointer shows that the atlas found the picture under its key and did not load a
    // second copy.
    EXPECT_EQ(SpriteFrameCache::instance().getSpriteFrameByName("plain.png")->getTexture(), arrived);
}

TEST_F(AtlasTest, UnusedFramesGoWhileHeldOnesStay) {
    SpriteFrameCache::instance().addSpriteFramesWithFile("atlas.plist");
    // The sprite holds a reference to its frame and must stay in scope during the removal. Nothing
    // but the cache holds "bare.png", so that one goes.
    auto s = Sprite::createWithSpriteFrameName("plain.png");
    SpriteFrameCache::instance().removeUnusedSpriteFrames();
    EXPECT_NE(SpriteFrameCache::instance().getSpriteFrameByName("plain.png"), nullptr);
    EXPECT_EQ(SpriteFrameCache::instance().getSpriteFrameByName("bare.png"), nullptr);
}

// `rect` counts only when `ok` is true.
struct RectText {
    const char* text;
    bool ok;
    Rect rect;
};

TEST(AtlasFile, RectangleTexts) {
    // Spaces after the commas are allowed, but missing, extra or unclosed parts are not. The words
    // nan and inf are refused although common number parsers accept them, and so is 1e39, which is
    // beyond the largest float of about 3.4e38. A negative width is refused as well.
    const RectText cases[] = {
        {"{{1,2},{3,4}}", true, Rect(1, 2, 3, 4)},
        {"{{1.5, 2.5}, {3, 4}}", true, Rect(1.5f, 2.5f, 3, 4)},
        {"{{1,2},{3}}", false, {}},
        {"{{1,2},{3,4,5}}", false, {}},
        {"{{1,2},{3,x}}", false, {}},
        {"{{1,2},{3,4}", false, {}},
        {"{{1,2},{-3,4}}", false, {}},
        {"{{nan,2},{3,4}}", false, {}},
        {"{{1,2},{inf,4}}", false, {}},
        {"{{1,2},{3,1e39}}", false, {}},
        {"", false, {}},
    };
    for (const auto& c : cases) {
        // Fresh for each text, so a result cannot carry over from the case before. After a refusal
        // its content is not looked at.
        Rect r;
        EXPECT_EQ(parsePlistRect(c.text, r), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(r, c.rect) << c.text;
        }
    }
}

}  // namespace
