// Pictures at 2x for large windows: the 2x atlas's frames and the 2x plain and map pictures
// show at the design size of their 1x twins, and the window's frame decides which the game
// takes.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "engine/FileUtils.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "media/CommonAtlases.h"
#include "media/ImageManager.h"

namespace {

class ContentScale : public ::testing::Test {
protected:
    void SetUp() override {
        _saved = bw::FileUtils::instance().searchPaths();
        bw::FileUtils::instance().setSearchPaths({std::string(BW_GENERATED_DIR) + "/"});
    }
    void TearDown() override {
        bw::TextureCache::instance().setPictureScale(1);
        bw::FileUtils::instance().setSearchPaths(_saved);
    }

    // The corners a sprite of this frame draws, in design units.
    static bw::Rect drawnArea(bw::SpriteFrame* frame) {
        auto sprite = bw::Sprite::createWithSpriteFrame(frame);
        bw::SpriteQuad quad;
        EXPECT_TRUE(sprite->getQuad(quad));
        return bw::Rect(quad.pos[0].x, quad.pos[0].y, quad.pos[3].x - quad.pos[0].x, quad.pos[3].y - quad.pos[0].y);
    }

private:
    std::vector<std::string> _saved;
};

TEST_F(ContentScale, EveryTwoTimesFrameCoversTheGroundOfItsOneTimesTwin) {
    bw::SpriteFrameCache one, two;
    ASSERT_GT(one.addSpriteFramesWithFile(kCommonAtlasPath), 10u);
    auto sharp = bw::TextureCache::instance().addImage(kCommonAtlas2xTexture);
    ASSERT_TRUE(sharp);
    sharp->setContentScale(2);
    ASSERT_EQ(two.addSpriteFramesWithFile(kCommonAtlas2xPath, sharp.get()), one.frames().size());
    for (const auto& [name, frame] : one.frames()) {
        SCOPED_TRACE(name);
        bw::SpriteFrame* twin = two.getSpriteFrameByName(name);
        ASSERT_TRUE(twin);
        EXPECT_EQ(twin->getOriginalSize().width, 2 * frame->getOriginalSize().width) << "not a 2x picture";
        EXPECT_EQ(bw::Sprite::createWithSpriteFrame(twin)->getContentSize(), frame->getDesignSize());
        // Trimming at 2x may keep one more pixel of a soft edge: half a design unit.
        const bw::Rect a = drawnArea(frame.get()), b = drawnArea(twin);
        EXPECT_NEAR(a.origin.x, b.origin.x, 0.5f);
        EXPECT_NEAR(a.origin.y, b.origin.y, 0.5f);
        EXPECT_NEAR(a.size.width, b.size.width, 1.0f);
        EXPECT_NEAR(a.size.height, b.size.height, 1.0f);
    }
}

TEST_F(ContentScale, TheGameTakesTheTwoTimesAtlasForALargeWindow) {
    ASSERT_TRUE(loadCommonAtlases(2));
    auto frame = ImageManager::shared().spriteFrame("images::gamescene/units/creeps/creep_light_walk1.png");
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->getContentScale(), 2.0f);
    EXPECT_EQ(frame->getDesignSize(), bw::Size(40, 40));
}

TEST_F(ContentScale, EveryPlainAndMapPictureHasATwoTimesTwinThatShowsAtItsSize) {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(BW_GENERATED_DIR);
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(root / "images")) {
        const std::string name = fs::relative(entry.path(), root).generic_string();
        const std::string kind = entry.path().extension().string();
        // The atlas page has its own test above.
        if ((kind == ".png" || kind == ".jpg") && name != "images/images.png") names.push_back(name);
    }
    ASSERT_GT(names.size(), 40u);
    bool sawMap = false;
    bw::TextureCache& cache = bw::TextureCache::instance();
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        sawMap |= name.rfind("images/maps/", 0) == 0;
        cache.setPictureScale(1);
        auto plain = bw::Sprite::create(name);
        cache.setPictureScale(2);
        auto sharp = bw::Sprite::create(name);
        ASSERT_TRUE(plain && sharp);
        EXPECT_EQ(sharp->getTexture()->getPixelsWide(), 2 * plain->getTexture()->getPixelsWide()) << "no 2x twin";
        EXPECT_EQ(sharp->getTexture()->getPixelsHigh(), 2 * plain->getTexture()->getPixelsHigh());
        EXPECT_EQ(sharp->getContentSize(), plain->getContentSize());
    }
    EXPECT_TRUE(sawMap);
}

TEST(PictureScale, ChosenWhenTheFrameIsMoreThanHalfAgainTheDesign) {
    const bw::Size design(1366, 768);
    struct Case {
        bw::Size frame;
        int scale;
    } cases[] = {
        {{1366, 768}, 1},   // the design size
        {{2049, 1152}, 1},  // exactly 1.5: not more
        {{2732, 1536}, 2},  // twice
        {{2100, 1160}, 2},  // just over 1.5 on both sides
        {{2732, 900}, 1},   // wide but low: the design is scaled by the smaller side
        {{800, 600}, 1},    // smaller than the design
    };
    for (const Case& c : cases)
        EXPECT_EQ(pictureScaleForFrame(c.frame, design), c.scale) << c.frame.width << "x" << c.frame.height;
    EXPECT_EQ(pictureScaleForFrame({4000, 4000}, {0, 0}), 1) << "no design size yet";
}

}  // namespace
