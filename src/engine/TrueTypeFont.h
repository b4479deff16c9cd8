#pragma once
// A TrueType face at one pixel size, read with FreeType (which checks every table it
// reads, so a damaged file is refused rather than read out of bounds). Metrics are the
// face's unhinted design units times one scale, so headless layout and the window agree.
// Glyph regions are packed into page textures as layout asks for them; the pixels of a
// page are rasterised only when a window backend reads them, so headless layout is exact
// and cheap.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Font.h"
#include "engine/Texture.h"

namespace bw {

// The bundled face, found through the search paths.
constexpr const char* kBundledFontPath = "fonts/DejaVuSans.ttf";

class TrueTypeFont : public Font {
public:
    // `nameOrPath`: a font file (search paths apply; ".ttf" and the "fonts/" folder are
    // tried too) or a system font name. Anything not found is the bundled face, then the
    // system copy named by BW_DEFAULT_FONT. Empty handle only when no face can be read.
    // `pixelSize` is the height from the highest ascender to the lowest descender.
    // A file that exists but cannot be decoded is reported once (naming it in brackets) and
    // treated like a missing one.
    static IntrusivePtr<TrueTypeFont> get(const std::string& nameOrPath, float pixelSize);
    // A face from bytes already read, outside every cache; `name` is for log lines and page
    // keys. Empty handle (one log line) when the bytes are not a usable scalable face.
    static IntrusivePtr<TrueTypeFont> fromData(std::vector<unsigned char> data, const std::string& name,
                                               float pixelSize);
    // The file a name maps to ("" when none can be read).
    static std::string resolveFontFile(const std::string& nameOrPath);
    static void clearCache();

    float lineHeight() const override { return _lineHeight; }
    bool glyph(uint32_t codepoint, GlyphInfo& out) override;
    float kerning(uint32_t left, uint32_t right) const override;

    float pixelSize() const { return _pixelSize; }
    float ascent() const { return _ascent; }
    const std::string& fontFile() const;
    // Page textures created so far.
    size_t pageCount() const { return _pages.size(); }

    struct Face;
    // A glyph region: its place in the page, its size, and its offset from the pen and the
    // baseline (pixels, y down).
    struct Placed {
        unsigned glyphIndex;
        int x, y, w, h;
        int left, top;
    };

private:
    static IntrusivePtr<TrueTypeFont> sized(std::shared_ptr<Face> face, float pixelSize);
    struct Page {
        IntrusivePtr<Texture> texture;
        std::shared_ptr<std::vector<Placed>> placed;
        int shelfX = 1, shelfY = 1, shelfH = 0;
    };
    struct Entry {
        bool present;
        GlyphInfo info;
    };
    bool place(const Placed& glyph, GlyphInfo& info);

    std::shared_ptr<Face> _face;
    float _pixelSize = 0, _scale = 0, _ascent = 0, _lineHeight = 0;
    int _pageSize = 512;
    std::vector<Page> _pages;
    std::unordered_map<uint32_t, Entry> _glyphs;
};

}  // namespace bw
