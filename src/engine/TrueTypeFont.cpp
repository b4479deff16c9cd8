#include "engine/TrueTypeFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>

#include "engine/FileUtils.h"
#include "engine/Log.h"

#ifndef BW_DEFAULT_FONT
#define BW_DEFAULT_FONT ""
#endif

namespace bw {

namespace {
// One FreeType instance for the process, never closed (faces may be released at exit).
// Like every face, it is used on the main thread only: layout and the page rasterisers a
// backend runs.
FT_Library fontEngine() {
    static FT_Library library = [] {
        FT_Library l = nullptr;
        return FT_Init_FreeType(&l) == 0 ? l : nullptr;
    }();
    return library;
}
}  // namespace

// One decoded file. FreeType keeps pointers into `data`, so it lives as long as the face.
struct TrueTypeFont::Face {
    std::string path;
    std::vector<unsigned char> data;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    bool reportedBadGlyph = false;
    Face() = default;
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;
    ~Face() {
        if (face) FT_Done_Face(face);
    }
};

namespace {

constexpr float kMinPixelSize = 1.0f;
constexpr float kMaxPixelSize = 512.0f;
// Far beyond any real font file; a bigger one is refused before it is read.
constexpr int64_t kMaxFontFileBytes = 64 * 1024 * 1024;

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

// Why `data` is not a usable face ("" when it is).
std::string decodeFace(TrueTypeFont::Face& f) {
    if (f.data.empty()) return "empty or unreadable";
    f.library = fontEngine();
    if (!f.library) return "no font engine";
    if (FT_New_Memory_Face(f.library, f.data.data(), static_cast<FT_Long>(f.data.size()), 0, &f.face) != 0) {
        f.face = nullptr;
        return "not a font file";
    }
    if (!FT_IS_SCALABLE(f.face)) return "no outlines";
    if (f.face->units_per_EM == 0 || f.face->ascender - f.face->descender <= 0) return "no vertical metrics";
    return "";
}

std::shared_ptr<TrueTypeFont::Face> decodeOrReport(std::vector<unsigned char> data, const std::string& name) {
    auto face = std::make_shared<TrueTypeFont::Face>();
    face->path = name;
    face->data = std::move(data);
    std::string why = decodeFace(*face);
    if (why.empty()) return face;
    logf("cannot decode font [%s] (%s), using the default font", name.c_str(), why.c_str());
    return nullptr;
}

std::shared_ptr<TrueTypeFont::Face> openFace(const std::string& fullPath) {
    auto it = faces().find(fullPath);
    if (it != faces().end()) return it->second;
    FileUtils& fu = FileUtils::instance();
    std::shared_ptr<TrueTypeFont::Face> face;
    if (fu.fileSize(fullPath) > kMaxFontFileBytes) {
        logf("cannot decode font [%s] (larger than %lld bytes), using the default font", fullPath.c_str(),
             static_cast<long long>(kMaxFontFileBytes));
    } else {
        std::vector<uint8_t> bytes = fu.getDataFromFile(fullPath);
        face = decodeOrReport(std::vector<unsigned char>(bytes.begin(), bytes.end()), fullPath);
    }
    faces()[fullPath] = face;  // a failure is remembered too: not re-read (nor re-reported)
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
        bool found = false;
        for (const std::string& candidate : {nameOrPath, nameOrPath + ".ttf", std::string("fonts/") + nameOrPath,
                                             std::string("fonts/") + nameOrPath + ".ttf"}) {
            std::string full = fu.fullPathForFilename(candidate);
            if (full.empty()) continue;
            if (openFace(full)) return full;
            found = true;  // damaged: openFace has said so, naming the file
        }
        // A system font name ("Arial") maps to the bundled face silently; a file name that
        // cannot be found is worth one line.
        if (!found && looksLikeFile(nameOrPath) && reportedNames().insert(nameOrPath).second)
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

namespace {
float clampPixelSize(float pixelSize) {
    if (pixelSize >= kMinPixelSize && pixelSize <= kMaxPixelSize) return pixelSize;
    logf("font size [%g] out of range, clamped", static_cast<double>(pixelSize));
    return std::isnan(pixelSize) ? kMinPixelSize : std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
}
}  // namespace

IntrusivePtr<TrueTypeFont> TrueTypeFont::get(const std::string& nameOrPath, float pixelSize) {
    pixelSize = clampPixelSize(pixelSize);
    std::string file = resolveFontFile(nameOrPath);
    if (file.empty()) return nullptr;
    auto key = std::make_pair(file, pixelSize);
    auto it = sizedFonts().find(key);
    if (it != sizedFonts().end()) return it->second;
    IntrusivePtr<TrueTypeFont> f = sized(openFace(file), pixelSize);
    sizedFonts()[key] = f;
    return f;
}

IntrusivePtr<TrueTypeFont> TrueTypeFont::fromData(std::vector<unsigned char> data, const std::string& name,
                                                  float pixelSize) {
    pixelSize = clampPixelSize(pixelSize);
    std::shared_ptr<Face> face = decodeOrReport(std::move(data), name);
    return face ? sized(std::move(face), pixelSize) : nullptr;
}

IntrusivePtr<TrueTypeFont> TrueTypeFont::sized(std::shared_ptr<Face> face, float pixelSize) {
    IntrusivePtr<TrueTypeFont> f = make_intrusive<TrueTypeFont>();
    const FT_Face ft = face->face;
    f->_face = std::move(face);
    f->_pixelSize = pixelSize;
    // The pixel size spans the highest ascender to the lowest descender (both checked to
    // make a positive span when the face was opened).
    const int span = ft->ascender - ft->descender;
    f->_scale = pixelSize / static_cast<float>(span);
    f->_ascent = static_cast<float>(ft->ascender) * f->_scale;
    // A negative line gap could only shrink lines into each other.
    f->_lineHeight = static_cast<float>(std::max<int>(ft->height, span)) * f->_scale;
    // Pages big enough for a few rows of the largest glyphs.
    int need = static_cast<int>(std::ceil(pixelSize * 1.5f)) * 4;
    while (f->_pageSize < need && f->_pageSize < 4096) f->_pageSize *= 2;
    return f;
}

void TrueTypeFont::clearCache() {
    resolutions().files.clear();
    sizedFonts().clear();
    faces().clear();
    reportedNames().clear();
}

const std::string& TrueTypeFont::fontFile() const { return _face->path; }

namespace {

// Draws one glyph, scaled and unhinted, into its `w` × `h` region of an 8-bit page whose
// rows are `pitch` bytes apart; `left`/`top` are the region's offset from the pen and the
// baseline in pixels, y down. The rasteriser clips to the region.
bool rasterise(TrueTypeFont::Face& face, const TrueTypeFont::Placed& p, float scale, uint8_t* region, int pitch) {
    FT_Face ft = face.face;
    if (FT_Load_Glyph(ft, p.glyphIndex, FT_LOAD_NO_SCALE) != 0 || ft->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return false;
    FT_Outline* outline = &ft->glyph->outline;
    // Design units to 26.6 pixels, y up, then the region's bottom left corner to the origin.
    const FT_Fixed k = static_cast<FT_Fixed>(std::lround(static_cast<double>(scale) * 64.0 * 65536.0));
    FT_Matrix m{k, 0, 0, k};
    FT_Outline_Transform(outline, &m);
    FT_Outline_Translate(outline, -static_cast<FT_Pos>(p.left) * 64, static_cast<FT_Pos>(p.top + p.h) * 64);
    FT_Bitmap target{};
    target.rows = static_cast<unsigned>(p.h);
    target.width = static_cast<unsigned>(p.w);
    target.pitch = pitch;
    target.buffer = region;
    target.pixel_mode = FT_PIXEL_MODE_GRAY;
    target.num_grays = 256;
    return FT_Outline_Get_Bitmap(face.library, outline, &target) == 0;
}

// Pixel edges of a design-unit coordinate, far out of range clamped first (a damaged
// composite glyph may place its parts anywhere; such a box is refused as too large).
int floorPixel(double v) { return static_cast<int>(std::floor(std::clamp(v, -1e6, 1e6))); }
int ceilPixel(double v) { return static_cast<int>(std::ceil(std::clamp(v, -1e6, 1e6))); }

}  // namespace

bool TrueTypeFont::place(const Placed& glyph, GlyphInfo& info) {
    const int w = glyph.w, h = glyph.h;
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
                    rasterise(*face, p, scale, alpha.data() + static_cast<size_t>(p.y) * size + p.x, size);
                // White ink, premultiplied: every channel is the coverage.
                std::vector<uint8_t> rgba(alpha.size() * 4);
                for (size_t i = 0; i < alpha.size(); ++i) {
                    const uint32_t word = alpha[i] * 0x01010101u;
                    std::memcpy(&rgba[4 * i], &word, 4);
                }
                return rgba;
            });
        _pages.push_back(std::move(fresh));
        page = &_pages.back();
    }
    Placed p = glyph;
    p.x = page->shelfX;
    p.y = page->shelfY;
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
    FT_Face ft = _face->face;
    // A character the face lacks shows the face's "missing" glyph (index 0), as fonts intend.
    const FT_UInt index = FT_Get_Char_Index(ft, codepoint);
    FT_Fixed advance = 0;
    if (FT_Get_Advance(ft, index, FT_LOAD_NO_SCALE, &advance) != 0) advance = 0;
    e.info.advance = static_cast<float>(advance) * _scale;
    Placed p{index, 0, 0, 0, 0, 0, 0};
    if (FT_Load_Glyph(ft, index, FT_LOAD_NO_SCALE) == 0 && ft->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_BBox box;
        FT_Outline_Get_CBox(&ft->glyph->outline, &box);
        const double s = _scale;
        p.left = floorPixel(static_cast<double>(box.xMin) * s);
        p.top = floorPixel(-static_cast<double>(box.yMax) * s);
        p.w = ceilPixel(static_cast<double>(box.xMax) * s) - p.left;
        p.h = ceilPixel(-static_cast<double>(box.yMin) * s) - p.top;
    } else if (!_face->reportedBadGlyph) {
        // Drawn as blank space; one line per face however many glyphs are damaged.
        _face->reportedBadGlyph = true;
        logf("font [%s]: glyph [%u] cannot be decoded, drawn blank", _face->path.c_str(), index);
    }
    e.info.box = Rect(static_cast<float>(p.left), _ascent + static_cast<float>(p.top), static_cast<float>(p.w),
                      static_cast<float>(p.h));
    e.present = place(p, e.info);
    _glyphs[codepoint] = e;
    out = e.info;
    return e.present;
}

float TrueTypeFont::kerning(uint32_t left, uint32_t right) const {
    FT_Face ft = _face->face;
    if (!FT_HAS_KERNING(ft)) return 0;
    FT_Vector delta{0, 0};
    if (FT_Get_Kerning(ft, FT_Get_Char_Index(ft, left), FT_Get_Char_Index(ft, right), FT_KERNING_UNSCALED, &delta) != 0)
        return 0;
    return static_cast<float>(delta.x) * _scale;
}

}  // namespace bw
