#pragma once
// Bitmap fonts in the BMFont text format (.fnt): "common" gives the line height, "page"
// lines name the pictures (relative to the .fnt file), "char" lines place the glyphs and
// "kerning" lines adjust pairs. Other lines are ignored.
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Font.h"
#include "engine/Texture.h"

namespace bw {

class BitmapFont : public Font {
public:
    // Cached per (file, image offset). `imageOffset` shifts every glyph region, for pages
    // packed inside a larger picture. Empty handle (and one log line naming the file) when
    // the file is missing or damaged or a page picture is missing.
    static IntrusivePtr<BitmapFont> load(const std::string& fntPath, const Vec2& imageOffset = Vec2());
    // Parses text already read; `path` names the file for pages and log lines.
    static IntrusivePtr<BitmapFont> parse(const std::string& text, const std::string& path, const Vec2& imageOffset);
    static void clearCache();

    float lineHeight() const override { return _lineHeight; }
    bool glyph(uint32_t codepoint, GlyphInfo& out) override;
    float kerning(uint32_t left, uint32_t right) const override;

    float base() const { return _base; }
    size_t glyphCount() const { return _glyphs.size(); }

private:
    float _lineHeight = 0;
    float _base = 0;
    std::vector<IntrusivePtr<Texture>> _pages;
    std::unordered_map<uint32_t, GlyphInfo> _glyphs;
    std::map<std::pair<uint32_t, uint32_t>, float> _kerning;
};

}  // namespace bw
