#pragma once
// Lays a UTF-8 text out in lines: explicit breaks at "\n", word wrapping at a maximum line
// width, horizontal alignment. Shared by every label kind, so bitmap and TrueType labels
// wrap alike and headless layout equals what a window shows.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Font.h"
#include "engine/Geometry.h"

namespace bw {

enum class TextHAlignment { LEFT, CENTER, RIGHT };

struct LaidGlyph {
    uint32_t codepoint = 0;
    Rect quad;  // node coordinates, y up, origin at the bottom left of the text block
    Texture* texture = nullptr;
    Rect texRect;  // pixels in the texture, origin top left
    bool keepsColours = false;  // a picture glyph, drawn in its own colours
};

struct TextLayout {
    std::vector<LaidGlyph> glyphs;
    std::vector<float> lineWidths;
    // Width of the widest line × number of lines times the line height; (0, 0) for no text.
    Size size;
};

// Code points of a UTF-8 text; a malformed sequence reads as U+FFFD, never past the end.
std::u32string decodeUtf8(const std::string& text);

// `maxLineWidth` > 0 wraps: a line breaks after the last space that keeps it within the
// width (the spaces at the break are dropped); a single word wider than the limit is cut
// between characters, at least one character per line. Line width is the sum of advances
// and kerning. Lines are aligned within the widest line.
TextLayout layoutText(Font& font, const std::string& text, float maxLineWidth, TextHAlignment align);

}  // namespace bw
