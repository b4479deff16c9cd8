// Sprites: creation paths, centre anchor, frames with trimming, flipping.
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "render_test_support.h"

using namespace bw;
using namespace bw::testing;

namespace {

using SpriteTest = RenderTest;

TEST_F(SpriteTest, FromFileHasThePictureSizeAndACentreAnchor) {
    auto s = Sprite::create("sprite.png");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getContentSize(), Size(32, 16));
    EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(s->getTextureRect(), Rect(0, 0, 32, 16));
}

TEST_F(SpriteTest, MissingPictureOrFrameGivesAnEmptyHandle) {
    LogCapture log;
    EXPECT_FALSE(Sprite::create("nothere.png"));
    EXPECT_FALSE(Sprite::createWithSpriteFrameName("nothere.png"));
    EXPECT_FALSE(Sprite::createWithSpriteFrame(nullptr));
}

TEST_F(SpriteTest, EmptySpriteDrawsNothingUntilItGetsAFrame) {
    auto s = Sprite::create();
    renderer.render(*s);
    EXPECT_TRUE(renderer.quads().empty());
    SpriteFrameCache::instance().addSpriteFramesWithFile("atlas.plist");
    EXPECT_TRUE(s->setSpriteFrame("plain.png"));
    EXPECT_FALSE(s->setSpriteFrame("nothere.png"));
    EXPECT_TRUE(s->isFrameDisplayed(SpriteFrameCache::instance().getSpriteFrameByName("plain.png")));
    renderer.render(*s);
    EXPECT_EQ(renderer.quads().size(), 1u);
    EXPECT_EQ(s->getContentSize(), Size(32, 16));
}

TEST_F(SpriteTest, TrimmedFrameSitsAtItsOffsetInsideTheOriginalBox) {
    SpriteFrameCache::instance().addSpriteFramesWithFile("atlas.plist");
    auto s = Sprite::createWithSpriteFrameName("trimmed.png");  // 30 × 30 in 40 × 40, offset (2, 3)
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getContentSize(), Size(40, 40));
    SpriteQuad q;
    ASSERT_TRUE(s->getQuad(q));
    expectNear(q.pos[BL], {7, 8});
    expectNear(q.pos[TR], {37, 38});
    // Flipping mirrors the placement too.
    s->setFlippedX(true);
    s->setFlippedY(true);
    ASSERT_TRUE(s->getQuad(q));
    expectNear(q.pos[BL], {3, 2});
}

TEST_F(SpriteTest, FlipsSwapTextureCoordinates) {
    auto s = Sprite::create("sprite.png");
    SpriteQuad plain, flipped;
    s->getQuad(plain);
    expectNear(plain.tex[BL], {0, 1});
    expectNear(plain.tex[TR], {1, 0});
    s->setFlippedX(true);
    s->getQuad(flipped);
    expectNear(flipped.tex[BL], plain.tex[BR]);
    expectNear(flipped.tex[TL], plain.tex[TR]);
    s->setFlippedX(false);
    s->setFlippedY(true);
    s->getQuad(flipped);
    expectNear(flipped.tex[BL], plain.tex[TL]);
    expectNear(flipped.tex[BR], plain.tex[TR]);
}

TEST_F(SpriteTest, TextureRectChoosesARegionAndTheContentSize) {
    auto s = Sprite::create("atlas.png");
    s->setTextureRect(Rect(64, 32, 16, 8));
    EXPECT_EQ(s->getContentSize(), Size(16, 8));
    SpriteQuad q;
    s->getQuad(q);
    expectNear(q.tex[TL], {0.5f, 0.5f});
    expectNear(q.tex[BR], {80.0f / 128, 40.0f / 64});
}

// The quad is kept between frames: whatever it depends on changing after a frame was drawn
// must show in the next one.
TEST_F(SpriteTest, QuadFollowsANewFrameAndTheTexturesScaleAfterADrawnFrame) {
    SpriteFrameCache::instance().addSpriteFramesWithFile("atlas.plist");
    auto s = Sprite::createWithSpriteFrameName("plain.png");
    ASSERT_TRUE(s);
    s->setAnchorPoint({0, 0});
    auto drawnCorner = [&] {
        renderer.render(*s);
        return renderer.quads().at(0).corners[TR];
    };
    expectNear(drawnCorner(), {32, 16});
    ASSERT_TRUE(s->setSpriteFrame("trimmed.png"));  // 30 × 30 at (7, 8) in its 40 × 40 box
    expectNear(drawnCorner(), {37, 38});
    // A frame made for this sprite alone, released when replaced: a later frame at the same
    // address must not be taken for it.
    for (float w : {8.0f, 12.0f, 4.0f}) {
        s->setTextureRect(Rect(0, 0, w, 4));
        expectNear(drawnCorner(), {w, 4});
    }
    s->getTexture()->setContentScale(2);  // the same pixels now cover half the ground
    expectNear(drawnCorner(), {2, 2});
}

}  // namespace
