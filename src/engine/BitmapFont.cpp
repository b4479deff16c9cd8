/*
 * Builds bitmap fonts from .fnt text and answers glyph and kerning lookups from the resulting
 * maps. load resolves the path, reads the file and returns a cached font or stores what parse
 * makes. parse first collects all lines, then loads the page pictures, and only then builds
 * glyphs, because each region is checked against its picture's size. Bad numbers and misplaced
 * glyphs are tolerated and logged, while a missing line height, page picture or glyph list fails
 * the whole font.
 */
#include "engine/BitmapFont.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/TextureCache.h"

namespace bw {

namespace {

// One line of the format: a tag followed by key=value pairs; values may be quoted.
struct FntLine {
    std::string tag;
    std::map<std::string, std::string> values;
};

// The line page id=0 file="my font.png" gives the tag "page" and the values "0" and "my font.png",
// without the quotes. A key with no "=" gets an empty value, an unclosed quote runs to the end of
// the line, and a repeated key keeps its last value.
FntLine splitLine(const std::string& line) {
    FntLine out;
    size_t i = 0, n = line.size();
    auto skipBlanks = [&] {
        while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    };
    skipBlanks();
    while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') out.tag += line[i++];
    for (;;) {
        skipBlanks();
        if (i >= n) break;
        std::string key;
        while (i < n && line[i] != '=' && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') key += line[i++];
        std::string value;
        if (i < n && line[i] == '=') {
            ++i;
            if (i < n && line[i] == '"') {
                ++i;
                while (i < n && line[i] != '"') value += line[i++];
                if (i < n) ++i;
            } else {
                while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') value += line[i++];
            }
        }
        // A stray "=5" has no key and is dropped. Its characters were still consumed, so each pass
        // moves forward and the loop ends.
        if (!key.empty()) out.values[key] = value;
    }
    return out;
}

// Malformed numbers of one file: read as 0, and reported in one line however many there
// are (a damaged file may have thousands).
struct BadNumbers {
    size_t count = 0;
    std::string firstValue, firstKey;
    void report(const std::string& path) const {
        if (count == 0) return;
        if (count == 1)
            logf("bitmap font [%s]: bad number [%s] for %s", path.c_str(), firstValue.c_str(), firstKey.c_str());
        else
            logf("bitmap font [%s]: bad number [%s] for %s and %zu more, read as 0", path.c_str(), firstValue.c_str(),
                 firstKey.c_str(), count - 1);
    }
};

// Whole-text integer within ±1,000,000 (far beyond any real page or glyph).
int number(const FntLine& l, const char* key, BadNumbers& bad) {
    auto it = l.values.find(key);
    // A missing key is a plain 0 and is not reported; only a value that is present but malformed
    // counts as bad.
    if (it == l.values.end()) return 0;
    const std::string& v = it->second;
    char* end = nullptr;
    errno = 0;
    long x = std::strtol(v.c_str(), &end, 10);
    // Empty text needs its own test, since strtol stops at the terminator there as it does after a
    // good number. "12px" stops at "p" and is bad as a whole, not read as 12.
    if (v.empty() || *end != '\0' || errno == ERANGE || x < -1000000 || x > 1000000) {
        if (bad.count++ == 0) {
            bad.firstValue = v;
            bad.firstKey = key;
        }
        return 0;
    }
    return static_cast<int>(x);
}

std::map<std::pair<std::string, std::pair<float, float>>, IntrusivePtr<BitmapFont>>& cache() {
    // Left allocated until the process ends, so cached fonts and their textures are not released
    // during static destruction.
    static auto* c = new std::map<std::pair<std::string, std::pair<float, float>>, IntrusivePtr<BitmapFont>>();
    return *c;
}

}  // namespace

IntrusivePtr<BitmapFont> BitmapFont::load(const std::string& fntPath, const Vec2& imageOffset) {
    // Keyed by the resolved file, so a change of search paths (another language) finds
    // the other file.
    std::string full = FileUtils::instance().fullPathForFilename(fntPath);
    // The text is read before the cache is asked, so a file that now reads as empty gives a null
    // handle even if its font is cached.
    std::string text = full.empty() ? std::string() : FileUtils::instance().getStringFromFile(full);
    if (text.empty()) {
        logf("cannot load bitmap font [%s]", fntPath.c_str());
        return nullptr;
    }
    auto key = std::make_pair(full, std::make_pair(imageOffset.x, imageOffset.y));
    auto it = cache().find(key);
    if (it != cache().end()) return it->second;
    IntrusivePtr<BitmapFont> f = parse(text, full, imageOffset);
    // Failures are not stored, so a later call tries the file again.
    if (f) cache()[key] = f;
    return f;
}

void BitmapFont::clearCache() { cache().clear(); }

IntrusivePtr<BitmapFont> BitmapFont::parse(const std::string& text, const std::string& path, const Vec2& imageOffset) {
    IntrusivePtr<BitmapFont> f = make_intrusive<BitmapFont>();
    std::string folder;
    // The folder keeps its trailing slash, "fonts/" for "fonts/a.fnt", and stays empty for a bare
    // file name, so page names can simply be appended.
    if (size_t slash = path.find_last_of('/'); slash != std::string::npos) folder = path.substr(0, slash + 1);

    struct RawChar {
        uint32_t id;
        int x, y, w, h, xoff, yoff, adv, page;
    };
    // Glyph lines are held back until all pages are loaded, which lets "char" and "page" lines
    // come in any order.
    std::vector<RawChar> chars;
    std::map<int, std::string> pageFiles;
    bool haveCommon = false;
    BadNumbers bad;

    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        FntLine l = splitLine(line);
        if (l.tag == "common") {
            haveCommon = true;
            f->_lineHeight = static_cast<float>(number(l, "lineHeight", bad));
            f->_base = static_cast<float>(number(l, "base", bad));
        } else if (l.tag == "page") {
            pageFiles[number(l, "id", bad)] = l.values["file"];
        } else if (l.tag == "char") {
            int id = number(l, "id", bad);
            // A negative id is skipped because the cast to unsigned would turn -1 into 4294967295.
            if (id < 0) continue;
            chars.push_back({static_cast<uint32_t>(id), number(l, "x", bad), number(l, "y", bad),
                             number(l, "width", bad), number(l, "height", bad), number(l, "xoffset", bad),
                             number(l, "yoffset", bad), number(l, "xadvance", bad), number(l, "page", bad)});
        } else if (l.tag == "kerning") {
            int a = number(l, "first", bad), b = number(l, "second", bad);
            if (a >= 0 && b >= 0)
                f->_kerning[{static_cast<uint32_t>(a), static_cast<uint32_t>(b)}] =
                    static_cast<float>(number(l, "amount", bad));
        }
    }
    // Comes before the checks below, so a font that fails to load still reports the numbers that
    // were read as 0.
    bad.report(path);
    if (!haveCommon || f->_lineHeight <= 0 || pageFiles.empty() || chars.empty()) {
        logf("cannot load bitmap font [%s]: no line height, page or glyph", path.c_str());
        return nullptr;
    }
    // Pages are numbered from 0 without gaps in well-formed files; a gap leaves a null page.
    int maxPage = pageFiles.rbegin()->first;
    // The map is sorted, so its first and last keys give the id range. The upper limit keeps one
    // stray id from blowing up the page vector, which is sized by the highest id.
    if (pageFiles.begin()->first < 0 || maxPage > 255) {
        logf("cannot load bitmap font [%s]: bad page id [%d]", path.c_str(), maxPage);
        return nullptr;
    }
    f->_pages.resize(static_cast<size_t>(maxPage) + 1);
    for (const auto& [id, file] : pageFiles) {
        std::string picture = (!file.empty() && file[0] == '/') ? file : folder + file;
        IntrusivePtr<Texture> t = TextureCache::instance().addImageAsNamed(picture, false);
        if (!t) {
            logf("cannot load bitmap font [%s]: missing page [%s]", path.c_str(), picture.c_str());
            return nullptr;
        }
        f->_pages[static_cast<size_t>(id)] = t;
    }
    size_t outside = 0;
    for (const RawChar& c : chars) {
        // A page id lying in a gap has a null slot, so its glyphs are counted and skipped while
        // the rest of the font stays usable.
        if (c.page < 0 || c.page > maxPage || !f->_pages[static_cast<size_t>(c.page)] || c.w < 0 || c.h < 0) {
            ++outside;
            continue;
        }
        Texture* page = f->_pages[static_cast<size_t>(c.page)].get();
        // With an image offset of (100, 50), a glyph at (10, 20) is checked and stored at (110,
        // 70), in pixels of the whole picture.
        float x = static_cast<float>(c.x) + imageOffset.x, y = static_cast<float>(c.y) + imageOffset.y;
        if (x < 0 || y < 0 || x + static_cast<float>(c.w) > static_cast<float>(page->getPixelsWide()) ||
            y + static_cast<float>(c.h) > static_cast<float>(page->getPixelsHigh())) {
            ++outside;
            continue;
        }
        GlyphInfo g;
        g.advance = static_cast<float>(c.adv);
        g.box = Rect(static_cast<float>(c.xoff), static_cast<float>(c.yoff), static_cast<float>(c.w),
                     static_cast<float>(c.h));
        g.texture = page;
        g.texRect = Rect(x, y, static_cast<float>(c.w), static_cast<float>(c.h));
        // When an id occurs twice, the later valid glyph replaces the earlier one.
        f->_glyphs[c.id] = g;
    }
    if (outside) logf("bitmap font [%s]: %zu glyphs outside their page skipped", path.c_str(), outside);
    return f;
}

bool BitmapFont::glyph(uint32_t codepoint, GlyphInfo& out) {
    auto it = _glyphs.find(codepoint);
    if (it == _glyphs.end()) return false;
    out = it->second;
    return true;
}

float BitmapFont::kerning(uint32_t left, uint32_t right) const {
    if (_kerning.empty()) return 0;
    // Pairs are ordered: an amount stored for "A" then "V" is not found for "V" then "A".
    auto it = _kerning.find({left, right});
    return it == _kerning.end() ? 0 : it->second;
}

}  // namespace bw
