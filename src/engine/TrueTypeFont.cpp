#include "engine/TrueTypeFont.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "engine/FileUtils.h"
#include "engine/Log.h"

#ifndef BW_DEFAULT_FONT
#define BW_DEFAULT_FONT ""
#endif

namespace bw {

struct TrueTypeFont::Face {
    std::string path;
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
};

namespace {

constexpr float kMinPixelSize = 1.0f;
constexpr float kMaxPixelSize = 512.0f;

std::map<std::string, std::shared_ptr<TrueTypeFont::Face>>& faces() {
    static auto* m = new std::map<std::string, std::shared_ptr<TrueTypeFont::Face>>();
    return *m;
}

std::map<std::pair<std::string, float>, IntrusivePtr<TrueTypeFont>>& sizedFonts() {
    static auto* m = new std::map<std::pair<std::string, float>, IntrusivePtr<TrueTypeFont>>();
    return *m;
}

// Names already reported as missing, so a label re-laid every frame logs once.
std::set<std::string>& reportedNames() {
    static auto* s = new std::set<std::string>();
    return *s;
}

std::shared_ptr<TrueTypeFont::Face> openFace(const std::string& fullPath) {
    auto it = faces().find(fullPath);
    if (it != faces().end()) return it->second;
    auto face = std::make_shared<TrueTypeFont::Face>();
    face->path = fullPath;
    std::ifstream in(fullPath, std::ios::binary);
    if (in) face->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    int offset = face->data.empty() ? -1 : stbtt_GetFontOffsetForIndex(face->data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&face->info, face->data.data(), offset)) face.reset();
    faces()[fullPath] = face;  // a failure is remembered too: not re-read every time
    return face;
}

bool looksLikeFile(const std::string& name) {
    return name.find('/') != std::string::npos || name.find('.') != std::string::npos;
}

}  // namespace

namespace {
// Name → file, valid while the search paths stay the same (labels are created often).
struct Resolution {
    std::vector<std::string> searchPaths;
    std::map<std::string, std::string> files;
};
Resolution& resolutions() {
    static auto* r = new Resolution();
    return *r;
}
std::string resolveUncached(const std::string& nameOrPath);
}  // namespace

std::string TrueTypeFont::resolveFontFile(const std::string& nameOrPath) {
    Resolution& r = resolutions();
    const auto& paths = FileUtils::instance().searchPaths();
    if (r.searchPaths != paths) {
        r.files.clear();
        r.searchPaths = paths;
    }
    auto it = r.files.find(nameOrPath);
    if (it != r.files.end()) return it->second;
    std::string file = resolveUncached(nameOrPath);
    r.files[nameOrPath] = file;
    return file;
}

namespace {
std::string resolveUncached(const std::string& nameOrPath) {
    FileUtils& fu = FileUtils::instance();
    if (!nameOrPath.empty()) {
        for (const std::string& candidate : {nameOrPath, nameOrPath + ".ttf", std::string("fonts/") + nameOrPath,
                                             std::string("fonts/") + nameOrPath + ".ttf"}) {
            std::string full = fu.fullPathForFilename(candidate);
            if (!full.empty() && openFace(full)) return full;
        }
        // A system font name ("Arial") maps to the bundled face silently; a file name that
        // cannot be read is worth one line.
        if (looksLikeFile(nameOrPath) && reportedNames().insert(nameOrPath).second)
            logf("font [%s] not found, using the default font", nameOrPath.c_str());
    }
    std::string bundled = fu.fullPathForFilename(kBundledFontPath);
    if (!bundled.empty() && openFace(bundled)) return bundled;
    std::string system = BW_DEFAULT_FONT;
    if (!system.empty() && openFace(system)) return system;
    if (reportedNames().insert("").second) log("no default font can be read");
    return "";
}
}  // namespace

IntrusivePtr<TrueTypeFont> TrueTypeFont::get(const std::string& nameOrPath, float pixelSize) {
    if (!(pixelSize >= kMinPixelSize && pixelSize <= kMaxPixelSize)) {
        logf("font size [%g] out of range, clamped", static_cast<double>(pixelSize));
        pixelSize = std::isnan(pixelSize) ? kMinPixelSize : std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
    }
    std::string file = resolveFontFile(nameOrPath);
    if (file.empty()) return nullptr;
    auto key = std::make_pair(file, pixelSize);
    auto it = sizedFonts().find(key);
    if (it != sizedFonts().end()) return it->second;

    IntrusivePtr<TrueTypeFont> f = make_intrusive<TrueTypeFont>();
    f->_face = openFace(file);
    f->_pixelSize = pixelSize;
    f->_scale = stbtt_ScaleForPixelHeight(&f->_face->info, pixelSize);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&f->_face->info, &ascent, &descent, &gap);
    f->_ascent = static_cast<float>(ascent) * f->_scale;
    f->_lineHeight = static_cast<float>(ascent - descent + gap) * f->_scale;
    // Pages big enough for a few rows of the largest glyphs.
    int need = static_cast<int>(std::ceil(pixelSize * 1.5f)) * 4;
    while (f->_pageSize < need && f->_pageSize < 4096) f->_pageSize *= 2;
    sizedFonts()[key] = f;
    return f;
}

void TrueTypeFont::clearCache() {
    resolutions().files.clear();
    sizedFonts().clear();
    faces().clear();
    reportedNames().clear();
}

const std::string& TrueTypeFont::fontFile() const { return _face->path; }

bool TrueTypeFont::place(int glyphIndex, int w, int h, GlyphInfo& info) {
    if (w <= 0 || h <= 0) return true;  // nothing to draw (a space)
    const int pad = 1;
    if (w + 2 * pad > _pageSize || h + 2 * pad > _pageSize) return false;
    Page* page = _pages.empty() ? nullptr : &_pages.back();
    if (page && page->shelfX + w + pad > _pageSize) {  // next shelf
        page->shelfY += page->shelfH + pad;
        page->shelfX = pad;
        page->shelfH = 0;
    }
    if (!page || page->shelfY + h + pad > _pageSize) {
        Page fresh;
        fresh.placed = std::make_shared<std::vector<Placed>>();
        auto face = _face;
        auto placed = fresh.placed;
        float scale = _scale;
        int size = _pageSize;
        // Rasterises every glyph placed so far; run when a backend first reads the pixels.
        fresh.texture = Texture::createGenerated(
            face->path + "#" + std::to_string(_pixelSize) + "#" + std::to_string(_pages.size()), size, size,
            [face, placed, scale, size] {
                std::vector<uint8_t> alpha(static_cast<size_t>(size) * static_cast<size_t>(size), 0);
                for (const Placed& p : *placed)
                    stbtt_MakeGlyphBitmap(&face->info, alpha.data() + p.y * size + p.x, p.w, p.h, size, scale, scale,
                                          p.glyphIndex);
                std::vector<uint8_t> rgba(alpha.size() * 4);
                for (size_t i = 0; i < alpha.size(); ++i)
                    rgba[4 * i] = rgba[4 * i + 1] = rgba[4 * i + 2] = rgba[4 * i + 3] = alpha[i];
                return rgba;
            });
        _pages.push_back(std::move(fresh));
        page = &_pages.back();
    }
    Placed p{glyphIndex, page->shelfX, page->shelfY, w, h};
    page->placed->push_back(p);
    page->shelfX += w + pad;
    page->shelfH = std::max(page->shelfH, h);
    page->texture->invalidatePixels();
    info.texture = page->texture.get();
    info.texRect = Rect(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(w), static_cast<float>(h));
    return true;
}

bool TrueTypeFont::glyph(uint32_t codepoint, GlyphInfo& out) {
    auto it = _glyphs.find(codepoint);
    if (it != _glyphs.end()) {
        out = it->second.info;
        return it->second.present;
    }
    Entry e{false, {}};
    int index = stbtt_FindGlyphIndex(&_face->info, static_cast<int>(codepoint));
    // A character the face lacks shows the face's "missing" glyph (index 0), as fonts intend.
    int advance = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&_face->info, index, &advance, &lsb);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&_face->info, index, _scale, _scale, &x0, &y0, &x1, &y1);
    e.info.advance = static_cast<float>(advance) * _scale;
    e.info.box = Rect(static_cast<float>(x0), _ascent + static_cast<float>(y0), static_cast<float>(x1 - x0),
                      static_cast<float>(y1 - y0));
    e.present = place(index, x1 - x0, y1 - y0, e.info);
    _glyphs[codepoint] = e;
    out = e.info;
    return e.present;
}

float TrueTypeFont::kerning(uint32_t left, uint32_t right) const {
    return static_cast<float>(stbtt_GetCodepointKernAdvance(&_face->info, static_cast<int>(left),
                                                            static_cast<int>(right))) *
           _scale;
}

}  // namespace bw
