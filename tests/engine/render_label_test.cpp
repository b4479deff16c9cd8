// Labels: wrap widths, alignment and content size with a bitmap font of known metrics, and
// real TrueType metrics for vector and system fonts.
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/PictureGlyphs.h"
#include "engine/TextureCache.h"
#include "engine/TrueTypeFont.h"
#include "render_test_support.h"

using namespace bw;
using namespace bw::testing;

namespace {

using LabelTest = RenderTest;

// The fixture font: every letter advances 10 (an 8 × 12 glyph at (1, 4) below the line top),
// a space 5, lines are 20 high, and "AV" kerns by -2.
IntrusivePtr<Label> bitmapLabel(const std::string& text, float maxWidth = 0,
                                TextHAlignment align = TextHAlignment::LEFT) {
    return Label::createWithBMFont("font.fnt", text, align, maxWidth);
}

struct WrapCase {
    const char* text;
    float maxWidth;
    std::vector<float> lineWidths;
};

TEST_F(LabelTest, WrapWidths) {
    const WrapCase cases[] = {
        {"abc def", 0, {65}},
        {"abc def", 65, {65}},          // exactly the limit still fits
        {"abc def", 64, {30, 30}},      // breaks at the space, which is dropped
        {"abc def ghi", 70, {65, 30}},
        {"abcdefghij", 35, {30, 30, 30, 10}},  // a word wider than the limit is cut
        {"ab\ncd ef", 0, {20, 45}},
        {"a  b", 15, {10, 10}},
        {"abc ", 0, {35}},
        {"ab", 5, {10, 10}},  // narrower than one letter: one letter per line, no endless loop
        {"AV", 0, {18}},
        {"", 0, {}},
    };
    for (const auto& c : cases) {
        auto l = bitmapLabel(c.text, c.maxWidth);
        ASSERT_TRUE(l) << c.text;
        EXPECT_EQ(l->getLineWidths(), c.lineWidths) << c.text << " @ " << c.maxWidth;
        float widest = 0;
        for (float w : c.lineWidths) widest = std::max(widest, w);
        EXPECT_EQ(l->getContentSize(), Size(widest, 20.0f * static_cast<float>(c.lineWidths.size()))) << c.text;
    }
}

struct AlignCase {
    TextHAlignment align;
    float secondLineX;
};

TEST_F(LabelTest, HorizontalAlignmentWithinTheWidestLine) {
    const AlignCase cases[] = {
        {TextHAlignment::LEFT, 1}, {TextHAlignment::CENTER, 11}, {TextHAlignment::RIGHT, 21}};
    for (const auto& c : cases) {
        auto l = bitmapLabel("abc\na", 0, c.align);
        const auto& g = l->getGlyphs();
        ASSERT_EQ(g.size(), 4u);
        EXPECT_FLOAT_EQ(g[3].quad.getMinX(), c.secondLineX);
        // Lines run downwards from the top of the 40-high block.
        EXPECT_FLOAT_EQ(g[0].quad.getMinY(), 24);
        EXPECT_FLOAT_EQ(g[3].quad.getMinY(), 4);
    }
}

TEST_F(LabelTest, ChangesReLayOutAndDrawOneQuadPerVisibleGlyph) {
    auto l = bitmapLabel("abc def");
    l->setMaxLineWidth(40);
    EXPECT_EQ(l->getStringNumLines(), 2u);
    l->setString("a b");
    EXPECT_EQ(l->getContentSize(), Size(25, 20));
    l->setMaxLineWidth(-3);  // no wrapping rather than a negative width
    EXPECT_EQ(l->getMaxLineWidth(), 0);
    renderer.render(*l);
    ASSERT_EQ(renderer.quads().size(), 2u);
    const QuadCommand a = renderer.quads()[0];
    EXPECT_EQ(a.texture, TextureCache::instance().getTextureForKey("font.png"));
    EXPECT_EQ(a.textureRect, Rect(0, 0, 8, 12));  // 'a' sits at the page's origin
}

// A character drawn as a picture (the game's currency signs): 0.8 of the line high at the
// picture's own aspect, in its own colours while the letters take the label's, the text
// flowing on after it; a picture that cannot be loaded leaves the font's own glyph.
TEST_F(LabelTest, PictureGlyphsStandForTheirCharacterInTheirOwnColours) {
    const auto picture = TextureCache::instance().addImage("sprite.png");
    ASSERT_TRUE(picture);
    const float width = 16.0f * static_cast<float>(picture->getPixelsWide()) / static_cast<float>(picture->getPixelsHigh());
    setPictureGlyph('a', "sprite.png");
    auto l = bitmapLabel("ab");
    l->setColor(Color3B(10, 20, 30));
    EXPECT_FLOAT_EQ(l->getLineWidths().at(0), width + 2 * 1.2f + 10) << "the picture's width, a gap each side, then 'b'";
    renderer.render(*l);
    ASSERT_EQ(renderer.quads().size(), 2u);
    EXPECT_EQ(renderer.quads()[0].texture, picture.get());
    EXPECT_EQ(renderer.quads()[0].color, Color3B(255, 255, 255));
    EXPECT_EQ(renderer.quads()[1].color, Color3B(10, 20, 30));

    clearPictureGlyphs();
    setPictureGlyph('a', "nothere.png");
    LogCapture log;
    EXPECT_EQ(bitmapLabel("ab")->getLineWidths(), std::vector<float>{20});
    EXPECT_TRUE(log.contains("nothere.png"));
    clearPictureGlyphs();
}

TEST_F(LabelTest, BrokenBitmapFontsAreRefusedWithOneLine) {
    for (const char* file : {"nothere.fnt", "font_garbage.fnt", "font_badpage.fnt"}) {
        LogCapture log;
        EXPECT_FALSE(Label::createWithBMFont(file, "abc")) << file;
        auto l = Label::create();
        EXPECT_FALSE(l->setBMFontFilePath(file)) << file;
        EXPECT_EQ(l->getFontKind(), Label::FontKind::System);
        EXPECT_TRUE(log.contains(std::string(file) + "]")) << file;
    }
}

TEST_F(LabelTest, ImageOffsetShiftsGlyphRegions) {
    auto l = Label::createWithBMFont("font.fnt", "a", TextHAlignment::LEFT, 0, Vec2(2, 3));
    ASSERT_TRUE(l);
    ASSERT_EQ(l->getGlyphs().size(), 1u);
    EXPECT_EQ(l->getGlyphs()[0].texRect, Rect(2, 3, 8, 12));
}

TEST_F(LabelTest, SystemFontUsesRealMetricsOfTheBundledFace) {
    auto l = Label::createWithSystemFont("Hello, World", "Arial", 27);
    ASSERT_TRUE(l);
    auto* font = dynamic_cast<TrueTypeFont*>(l->getFont());
    ASSERT_NE(font, nullptr);
    EXPECT_NE(font->fontFile().find("assets/fonts/DejaVuSans.ttf"), std::string::npos) << font->fontFile();
    // The face's unscaled advances and kerning pairs times 27 / (ascender - descender).
    EXPECT_NEAR(l->getContentSize().width, 140.0059f, 1e-3);
    EXPECT_NEAR(Label::createWithSystemFont("AV", "Arial", 27)->getContentSize().width, 30.2504f, 1e-3);
    // One line as high as the face's ascender-to-descender span plus its line gap.
    EXPECT_FLOAT_EQ(l->getContentSize().height, font->lineHeight());
    EXPECT_GE(font->lineHeight(), 27.0f);
    EXPECT_EQ(l->getGlyphs().size(), 11u);  // the space has no quad
}

TEST_F(LabelTest, TrueTypeWrapKeepsEveryLineWithinTheWidth) {
    const std::string text = "The quick brown fox jumps over the lazy dog";
    auto l = Label::createWithTTF({"fonts/DejaVuSans.ttf", 20}, text, TextHAlignment::CENTER, 150);
    ASSERT_TRUE(l);
    EXPECT_GE(l->getStringNumLines(), 3u);
    for (float w : l->getLineWidths()) EXPECT_LE(w, 150.0f);
    EXPECT_LE(l->getContentSize().width, 150.0f);
    auto one = Label::createWithTTF({"fonts/DejaVuSans.ttf", 20}, text);
    EXPECT_EQ(one->getStringNumLines(), 1u);
    EXPECT_GT(one->getContentSize().width, 150.0f);
}

TEST_F(LabelTest, MissingFontFileFallsBackToTheBundledFaceLoggingOnce) {
    TrueTypeFont::clearCache();
    LogCapture log;
    auto a = Label::createWithTTF({"fonts/nothere.ttf", 16}, "abc");
    auto b = Label::createWithTTF({"fonts/nothere.ttf", 16}, "abc");
    ASSERT_TRUE(a);
    ASSERT_TRUE(b);
    EXPECT_GT(a->getContentSize().width, 0);
    EXPECT_EQ(log.count("[fonts/nothere.ttf]"), 1u);
    auto reference = Label::createWithSystemFont("abc", "NoSuchFamily", 16);
    EXPECT_EQ(a->getContentSize(), reference->getContentSize());
}

TEST_F(LabelTest, FontPagesRasteriseOnlyWhenAsked) {
    auto l = Label::createWithSystemFont("Wy", "Arial", 24);
    ASSERT_FALSE(l->getGlyphs().empty());
    Texture* page = l->getGlyphs()[0].texture;
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isGenerated());
    const auto& px = page->pixels();
    ASSERT_EQ(px.size(), static_cast<size_t>(page->getPixelsWide() * page->getPixelsHigh() * 4));
    // Some pixel inside the 'W' region is inked.
    Rect r = l->getGlyphs()[0].texRect;
    bool inked = false;
    for (int y = static_cast<int>(r.getMinY()); y < static_cast<int>(r.getMaxY()); ++y)
        for (int x = static_cast<int>(r.getMinX()); x < static_cast<int>(r.getMaxX()); ++x)
            inked = inked || px[static_cast<size_t>((y * page->getPixelsWide() + x) * 4 + 3)] > 128;
    EXPECT_TRUE(inked);
}

TEST(TextLayout, Utf8DecodingNeverReadsPastTheEnd) {
    EXPECT_EQ(decodeUtf8("a\xC3\xA9"), std::u32string(U"a\u00E9"));
    EXPECT_EQ(decodeUtf8("\xE2\x82"), std::u32string(U"\uFFFD\uFFFD"));  // cut short
    EXPECT_EQ(decodeUtf8("\xFFz"), std::u32string(U"\uFFFDz"));
    EXPECT_EQ(decodeUtf8("\xF0\x9F\x98\x80"), std::u32string(U"\U0001F600"));
}

}  // namespace
