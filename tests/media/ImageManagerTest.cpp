// Atlas registration, frame lookup through the first scope, and scope lifetimes.
#include "MediaFixture.h"
#include "engine/Log.h"
#include "engine/TextureCache.h"
#include "media/ImageManager.h"

namespace {

using ImageManagerTest = MediaTest;

TEST_F(ImageManagerTest, FrameIsFoundByAtlasNameAndFrameName) {
    ImageManager images;
    // The second argument is the atlas name that frame keys start with: "images" here gives
    // "images::button.png", not "ui.plist::button.png".
    images.load_plist("ui.plist", "images");
    IntrusivePtr<bw::SpriteFrame> button = images.spriteFrame("images::button.png");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->getRect().size.width, 32);
    EXPECT_TRUE(images.spriteFrame("images::icon.png"));
    IntrusivePtr<bw::Sprite> sprite = images.sprite("images::button.png");
    ASSERT_TRUE(sprite);
    // Pointers are compared: the sprite has to use the very frame object that the lookup returned,
    // not an equal copy.
    EXPECT_EQ(sprite->getSpriteFrame(), button.get());
}

// The button is 64 pixels wide in the twin, and 64 / 2 gives the design width of 32 that layouts
// rely on. The icon's design size stays 16 in the same way.
TEST_F(ImageManagerTest, AtPictureScaleTwoAnAtlasComesFromItsTwinWithTheSameDesignSizes) {
    // "2x/ui.plist" packs the same frames at twice the pixels; "2x/other.plist" has no picture.
    bw::TextureCache::instance().setPictureScale(2);
    ImageManager images;
    images.load_plist("ui.plist", "images");
    IntrusivePtr<bw::SpriteFrame> button = images.spriteFrame("images::button.png");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->getRect().size.width, 64);
    EXPECT_EQ(button->getDesignSize(), bw::Size(32, 32));
    EXPECT_EQ(images.spriteFrame("images::icon.png")->getDesignSize(), bw::Size(16, 16));
    // The texture is still recorded under the plain path that was asked for, without the "2x/"
    // folder.
    EXPECT_TRUE(images.textureForPLIST("ui.plist"));

    // The capture starts after "ui.plist" has loaded, so the single line expected below can come
    // only from "other.plist" and the lookup after it.
    bw::LogCapture log;
    images.load_plist("other.plist", "other");
    IntrusivePtr<bw::SpriteFrame> star = images.spriteFrame("other::star.png");
    ASSERT_TRUE(star) << "the 1x atlas stands in";
    // The picture scale is still 2, yet this frame has content scale 1: the scale follows the
    // atlas really loaded, so 16 pixels stay 16 units.
    EXPECT_EQ(star->getContentScale(), 1.0f);
    EXPECT_EQ(star->getRect().size.width, 16);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("[2x/other.plist]"));
    EXPECT_TRUE(log.contains("the 1x atlas is used"));
}

TEST_F(ImageManagerTest, BareFrameNameIsNotAFrameAndIsTriedAsAFile) {
    ImageManager images;
    images.load_plist("ui.plist", "images");
    EXPECT_FALSE(images.spriteFrame("button.png"));
    // The capture starts after the frame lookup, so the one line checked is the one from sprite(),
    // which fails once no image file of that name is found either.
    bw::LogCapture log;
    EXPECT_FALSE(images.sprite("button.png"));
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Sprite with resource [button.png] not created."});
}

TEST_F(ImageManagerTest, PlainFileFallback) {
    ImageManager images;
    IntrusivePtr<bw::Sprite> sprite = images.sprite("plain.png");
    ASSERT_TRUE(sprite);
    ASSERT_TRUE(sprite->getTexture());
    EXPECT_EQ(sprite->getTexture()->getPixelsWide(), 8);
}

TEST_F(ImageManagerTest, EmptyAtlasNameUsesTheDescriptionPath) {
    ImageManager images;
    images.load_plist("ui.plist", "");
    EXPECT_TRUE(images.spriteFrame("ui.plist::icon.png"));
}

// The second load is dropped as a whole: the first atlas keeps the name, the star frame is not
// merged into it, and the second picture does not even enter the texture cache.
TEST_F(ImageManagerTest, AtlasNameRegisteredTwiceInAScopeAddsNothing) {
    ImageManager images;
    images.load_plist("ui.plist", "images");
    images.load_plist("other.plist", "images");
    EXPECT_FALSE(images.spriteFrame("images::star.png"));
    EXPECT_TRUE(images.spriteFrame("images::button.png"));
    EXPECT_FALSE(bw::TextureCache::instance().getTextureForKey("other.png"));
    bw::LogCapture log;
    EXPECT_FALSE(images.textureForPLIST("other.plist"));
    EXPECT_EQ(log.lines(), std::vector<std::string>{"texture for plist[other.plist] not found"});
}

TEST_F(ImageManagerTest, TextureIsRecordedForTheDescription) {
    ImageManager images;
    images.load_plist("ui.plist", "images");
    IntrusivePtr<bw::Texture> texture = images.textureForPLIST("ui.plist");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->getPixelsWide(), 64);
    // Both ways lead to one texture object, so the atlas picture is not loaded a second time for
    // the frames.
    EXPECT_EQ(texture.get(), images.spriteFrame("images::icon.png")->getTexture());
}

// The same load as in the first test, but made one scope higher. Frames are looked up through the
// bottom scope, so an atlas that has to be found by name belongs there.
TEST_F(ImageManagerTest, AtlasOfAPushedScopeIsNotFoundByFrameLookup) {
    ImageManager images;
    images.push();
    images.load_plist("ui.plist", "images");
    EXPECT_FALSE(images.spriteFrame("images::button.png"));
}

// Neither pop removes anything: each one logs a line and the count stays at 1. The scope remains
// usable afterwards, both for the atlas it held and for a new one.
TEST_F(ImageManagerTest, BottomScopeSurvivesAPop) {
    ImageManager images;
    images.load_plist("ui.plist", "images");
    bw::LogCapture log;
    images.pop();
    images.pop();
    EXPECT_EQ(images.scopeCount(), 1u);
    EXPECT_EQ(log.count("bottom image scope is kept"), 2u);
    EXPECT_TRUE(images.spriteFrame("images::button.png"));
    images.load_plist("other.plist", "more");
    EXPECT_TRUE(images.spriteFrame("more::star.png"));
}

TEST_F(ImageManagerTest, PopDropsTheScopesTexturesFromTheCache) {
    ImageManager images;
    images.push();
    images.load_plist("other.plist", "level");
    // The cache is keyed by the picture's name, not by the description. This check proves that the
    // texture was there, so that its absence after the pop means something.
    ASSERT_TRUE(bw::TextureCache::instance().getTextureForKey("other.png"));
    images.pop();
    EXPECT_EQ(images.scopeCount(), 1u);
    EXPECT_FALSE(bw::TextureCache::instance().getTextureForKey("other.png"));
}

// Both scopes load the same atlas, so popping the upper one must leave the picture in the cache;
// the bottom scope's frames still draw from it.
TEST_F(ImageManagerTest, PopKeepsATextureALowerScopeStillHolds) {
    ImageManager images;
    images.load_plist("ui.plist", "images");
    images.push();
    images.load_plist("ui.plist", "images");
    images.pop();
    EXPECT_TRUE(bw::TextureCache::instance().getTextureForKey("ui.png"));
}

// The scope count goes from 1 to 2 with the first level and stays at 2 with the second, as that
// call drops the old level scope before adding its own. Scopes would otherwise pile up with each
// level played.
TEST_F(ImageManagerTest, EachLevelScopeReplacesThePreviousOne) {
    ImageManager images;
    images.load_plist("ui.plist", "images");
    images.pushLevelScope();
    images.load_plist("other.plist", "level1");
    images.pushLevelScope();
    EXPECT_EQ(images.scopeCount(), 2u);
    // The first level's atlas picture is gone; the title's stays.
    EXPECT_FALSE(bw::TextureCache::instance().getTextureForKey("other.png"));
    EXPECT_TRUE(bw::TextureCache::instance().getTextureForKey("ui.png"));
    EXPECT_TRUE(images.spriteFrame("images::button.png"));
}

// One faulty description: the file to load, and the text its log line must contain to tell this
// fault from the others.
struct BrokenAtlas {
    const char* file;
    const char* fragment;
};

// MediaTest already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface rather than TestWithParam, which would bring in a second Test base.
class BrokenAtlasTest : public MediaTest, public ::testing::WithParamInterface<BrokenAtlas> {};

TEST_P(BrokenAtlasTest, OneLineNoFramesAndTheNameStaysFree) {
    ImageManager images;
    bw::LogCapture log;
    images.load_plist(GetParam().file, "images");
    // Exactly one line is asked for, so a fault must not be reported again at a later stage of the
    // same load.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains(std::string("[") + GetParam().file + "]"));
    EXPECT_TRUE(log.contains(GetParam().fragment));
    EXPECT_TRUE(log.contains("sprites use image files"));
    EXPECT_FALSE(images.spriteFrame("images::button.png"));
    // A failed load does not use up the atlas name: a good description can still come.
    images.load_plist("ui.plist", "images");
    EXPECT_TRUE(images.spriteFrame("images::button.png"));
}

INSTANTIATE_TEST_SUITE_P(Atlases, BrokenAtlasTest,
                         ::testing::Values(BrokenAtlas{"missing.plist", "cannot read"},
                                           BrokenAtlas{"damaged.plist", "is damaged"},
                                           BrokenAtlas{"nopicture.plist", "no picture [nopicture.png]"}));

}  // namespace
