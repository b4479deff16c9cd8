#pragma once
// Characters every label draws as a picture instead of the font's glyph: the game's
// currency signs stand for coins. The picture fills most of the line's height, keeps its
// own colours whatever the label's colour, and the text flows around it as around a glyph.
#include <cstdint>
#include <string>

#include "engine/Font.h"

namespace bw {

// `picture` is loaded through the texture cache when a label first needs it; a picture
// that cannot be loaded leaves the font's own glyph (the cache logs the miss once).
void setPictureGlyph(uint32_t codepoint, const std::string& picture);
void clearPictureGlyphs();
// True (and `out` filled) when `codepoint` is drawn as a picture on a line `lineHeight` high.
bool pictureGlyph(uint32_t codepoint, float lineHeight, GlyphInfo& out);
// The font's glyph, or the picture standing for that character.
bool glyphOrPicture(Font& font, uint32_t codepoint, GlyphInfo& out);

}  // namespace bw
