/*
 * Maps character codes to pictures and works out their glyph boxes from the line's height. The
 * functions share one process-wide table, whose entries hold just a picture name until the first
 * lookup asks the texture cache for it. glyphOrPicture tries the table first and falls back to the
 * font when no picture comes out.
 */
#include "engine/PictureGlyphs.h"

#include <unordered_map>

#include "engine/Texture.h"
#include "engine/TextureCache.h"

namespace bw {

namespace {

struct PictureGlyph {
    std::string picture;
    IntrusivePtr<Texture> texture;
    // Set before the load, so a picture that fails is requested once and not at every lookup.
    bool tried = false;
};

std::unordered_map<uint32_t, PictureGlyph>& glyphs() {
    static std::unordered_map<uint32_t, PictureGlyph> table;
    return table;
}

// Of the line's height: the picture's height, and the room above it.
constexpr float kHeight = 0.8f;
constexpr float kTop = 0.12f;
constexpr float kGap = 0.06f;

}  // namespace

void setPictureGlyph(uint32_t codepoint, const std::string& picture) { glyphs()[codepoint] = PictureGlyph{picture, nullptr, false}; }

void clearPictureGlyphs() { glyphs().clear(); }

bool pictureGlyph(uint32_t codepoint, float lineHeight, GlyphInfo& out) {
    auto& table = glyphs();
    if (table.empty()) return false;
    auto it = table.find(codepoint);
    if (it == table.end()) return false;
    PictureGlyph& glyph = it->second;
    if (!glyph.tried) {
        glyph.tried = true;
        glyph.texture = TextureCache::instance().addImage(glyph.picture);
    }
    const Texture* texture = glyph.texture.get();
    if (!texture || texture->getPixelsHigh() <= 0) return false;
    const float height = lineHeight * kHeight;
    const float width = height * static_cast<float>(texture->getPixelsWide()) / static_cast<float>(texture->getPixelsHigh());
    out.box = Rect(lineHeight * kGap, lineHeight * kTop, width, height);
    out.advance = width + 2 * lineHeight * kGap;
    out.texture = glyph.texture.get();
    out.texRect = Rect(0, 0, static_cast<float>(texture->getPixelsWide()), static_cast<float>(texture->getPixelsHigh()));
    out.keepsColours = true;
    return true;
}

bool glyphOrPicture(Font& font, uint32_t codepoint, GlyphInfo& out) {
    return pictureGlyph(codepoint, font.lineHeight(), out) || font.glyph(codepoint, out);
}

}  // namespace bw
