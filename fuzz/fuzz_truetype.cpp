// TrueType faces from arbitrary bytes: opening, measuring, laying out, kerning and
// rasterising the page pixels must never read outside the file, and a face that opens must
// lay out within its own metrics. Seeds: small subsets of the bundled face (one with a
// kerning table of a few pairs added) and a 500-byte truncation of it.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Log.h"
#include "engine/TextLayout.h"
#include "engine/Texture.h"
#include "engine/TrueTypeFont.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    bw::setLogSink([](const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 256 * 1024) return 0;
    bw::IntrusivePtr<bw::TrueTypeFont> font = bw::TrueTypeFont::fromData({data, data + size}, "fuzz", 16);
    if (!font) return 0;
    if (!(font->lineHeight() > 0) || !std::isfinite(font->lineHeight())) __builtin_trap();
    // Letters, a composite accent, a pair that kerns, characters the face surely lacks.
    const bw::TextLayout laid =
        bw::layoutText(*font, "AVWave 3: fi \xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF", 80,
                       bw::TextHAlignment::CENTER);
    for (const bw::LaidGlyph& g : laid.glyphs) {
        if (!g.texture) __builtin_trap();
        const float w = static_cast<float>(g.texture->getPixelsWide()), h = static_cast<float>(g.texture->getPixelsHigh());
        if (g.texRect.getMinX() < 0 || g.texRect.getMinY() < 0 || g.texRect.getMaxX() > w || g.texRect.getMaxY() > h)
            __builtin_trap();
    }
    if (!laid.glyphs.empty()) {
        const std::vector<uint8_t>& px = laid.glyphs.front().texture->pixels();
        if (px.size() != static_cast<size_t>(laid.glyphs.front().texture->getPixelsWide()) *
                             static_cast<size_t>(laid.glyphs.front().texture->getPixelsHigh()) * 4)
            __builtin_trap();
    }
    for (uint32_t c : {0u, 0xFFFFu, 0x10FFFFu, 0xFFFFFFFFu}) {
        bw::GlyphInfo g;
        font->glyph(c, g);
        (void)font->kerning(c, 'A');
    }
    return 0;
}
