#pragma once
// What text layout needs from a font, whatever its kind (bitmap pages or TrueType).
#include <cstdint>

#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace bw {

class Texture;

struct GlyphInfo {
    float advance = 0;  // pen advance after the glyph
    // The glyph's quad relative to the pen and the top of its line, y down: box.origin.x
    // from the pen, box.origin.y below the line top.
    Rect box;
    Texture* texture = nullptr;  // page holding the glyph's pixels (the font keeps it alive)
    Rect texRect;                // region in that page, pixels, origin top left
    bool keepsColours = false;   // a picture standing for the character: drawn untinted
};

class Font : public Ref {
public:
    virtual float lineHeight() const = 0;
    // False when the font has no such character.
    virtual bool glyph(uint32_t codepoint, GlyphInfo& out) = 0;
    virtual float kerning(uint32_t left, uint32_t right) const = 0;
};

}  // namespace bw
