// Damaged bitmap font texts: each gives one line naming the file and either no font or a
// font without the damaged parts.
#include "engine/BitmapFont.h"
#include "engine/Log.h"
#include "render_test_support.h"

using namespace bw;
using namespace bw::testing;

namespace {

using DamagedBitmapFontTest = RenderTest;

// These three lines are valid together; each case below drops one, replaces one or appends bad
// glyphs, so the rest of the text cannot be the cause of the result.
const std::string kCommon = "common lineHeight=20 base=16\n";
const std::string kPage = "page id=0 file=\"font.png\"\n";
const std::string kGlyphA = "char id=97 x=0 y=0 width=8 height=12 xoffset=1 yoffset=4 xadvance=10 page=0\n";

struct FntCase {
    const char* what;
    std::string text;
    size_t glyphs;      // 0: no font at all
    const char* line;   // in the one line logged
};

// In the first case base=x, x=1e9 and y=? are three bad numbers, logged as the first one "and 2
// more", while both glyphs are kept. In the last, glyph 98 would end at 250 + 8 = 258, glyph 99
// names undeclared page 7 and glyph 100 has a negative width, which leaves only glyph 97.
TEST_F(DamagedBitmapFontTest, OneLineAndNoFontOrAFontWithoutTheDamage) {
    const FntCase cases[] = {
        {"bad numbers", "common lineHeight=20 base=x\n" + kPage + kGlyphA +
                            "char id=98 x=1e9 y=? width=8 height=12 xadvance=10 page=0\n",
         2, "bad number [x] for base and 2 more"},
        {"no line height", kPage + kGlyphA, 0, "no line height"},
        {"no page", kCommon + kGlyphA, 0, "no line height, page or glyph"},
        {"page id far out", kCommon + "page id=300 file=\"font.png\"\n" + kGlyphA, 0, "bad page id [300]"},
        {"negative page id", kCommon + "page id=-1 file=\"font.png\"\n" + kGlyphA, 0, "bad page id"},
        {"page not a picture", kCommon + "page id=0 file=\"not_an_image.png\"\n" + kGlyphA, 0,
         "missing page"},
        {"glyphs outside the page",
         kCommon + kPage + kGlyphA + "char id=98 x=250 y=0 width=8 height=12 page=0\n" +
             "char id=99 x=0 y=0 width=8 height=12 page=7\n" + "char id=100 x=0 y=0 width=-8 height=12 page=0\n",
         1, "3 glyphs outside their page skipped"},
    };
    const std::string path = renderFixture("damaged.fnt");
    for (const auto& c : cases) {
        // Keeps page pictures loaded by one case from serving the next.
        TextureCache::instance().removeAllTextures();
        LogCapture log;
        IntrusivePtr<BitmapFont> f = BitmapFont::parse(c.text, path, Vec2());
        // A null font counts as 0 glyphs, so one check covers both outcomes.
        EXPECT_EQ(f ? f->glyphCount() : 0, c.glyphs) << c.what;
        ASSERT_EQ(log.lines().size(), 1u) << c.what;
        EXPECT_TRUE(log.contains("[" + path + "]")) << log.lines()[0];
        EXPECT_TRUE(log.contains(c.line)) << c.what << ": " << log.lines()[0];
    }
}

}  // namespace
