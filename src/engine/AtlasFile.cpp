/*
 * Turns the XML text of an atlas description into frame records and works out which picture
 * belongs to it. parseAtlas walks the nested dictionaries through valueFor and hands each
 * brace-group string to the point and rectangle parsers, which share readNumbers. The first bad
 * frame ends the parse with an error, and frames reach the caller only after every entry has
 * passed. atlasTexturePath then uses the metadata name that parseAtlas stored.
 */
#include "engine/AtlasFile.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>

namespace bw {

namespace {

// Reads the numbers of a brace group like "{{1,2},{3,4}}" strictly: only braces, commas,
// blanks and C-locale numbers; exactly `count` numbers.
bool readNumbers(const std::string& text, float* out, int count) {
    // Braces are checked only for balance and commas count as blanks, so "{1,2,3,4}" reads the
    // same as "{{1,2},{3,4}}"; the number count and the final depth decide.
    int found = 0;
    const char* p = text.c_str();
    int depth = 0;
    while (*p) {
        char ch = *p;
        if (ch == '{') {
            ++depth;
            ++p;
        } else if (ch == '}') {
            if (--depth < 0) return false;
            ++p;
        } else if (ch == ',' || ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r') {
            ++p;
        } else {
            char* end = nullptr;
            // strtof sets errno on a range error but does not clear it on success, so an old value
            // would fail a good number.
            errno = 0;
            float v = std::strtof(p, &end);
            // "nan" and "inf" read as numbers too, but no region or offset can be one.
            if (end == p || errno == ERANGE || !std::isfinite(v) || found >= count) return false;
            out[found++] = v;
            p = end;
        }
    }
    return depth == 0 && found == count;
}

// The value element that follows a <key> with this name inside a <dict>.
pugi::xml_node valueFor(pugi::xml_node dict, const char* key) {
    // Keys and values are siblings, so the value is the node right after its key. The first of
    // duplicate keys wins, and a missing key gives an empty node whose text reads as "".
    for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key")) {
        if (std::strcmp(k.child_value(), key) == 0) return k.next_sibling();
    }
    return {};
}

}  // namespace

bool parsePlistPoint(const std::string& text, Vec2& out) {
    float v[2];
    if (!readNumbers(text, v, 2)) return false;
    out = Vec2(v[0], v[1]);
    return true;
}

bool parsePlistRect(const std::string& text, Rect& out) {
    float v[4];
    // A negative width or height is refused, while a negative origin passes; out is left alone on
    // failure.
    if (!readNumbers(text, v, 4) || v[2] < 0 || v[3] < 0) return false;
    out = Rect(v[0], v[1], v[2], v[3]);
    return true;
}

bool parseAtlas(const std::string& text, AtlasDesc& out, std::string& error) {
    // Emptied first, so a failed parse never leaves frames of an earlier atlas in out.
    out = AtlasDesc();
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size());
    if (!parsed) {
        error = std::string("not an XML document [") + parsed.description() + "]";
        return false;
    }
    pugi::xml_node root = doc.child("plist").child("dict");
    if (!root) {
        error = "no [plist/dict] element";
        return false;
    }
    pugi::xml_node frames = valueFor(root, "frames");
    if (!frames || std::strcmp(frames.name(), "dict") != 0) {
        error = "no [frames] dictionary";
        return false;
    }
    std::vector<AtlasFrameDesc> result;
    for (pugi::xml_node k = frames.child("key"); k; k = k.next_sibling("key")) {
        pugi::xml_node entry = k.next_sibling();
        AtlasFrameDesc f;
        f.name = k.child_value();
        if (!entry || std::strcmp(entry.name(), "dict") != 0) {
            error = "frame [" + f.name + "] is not a dictionary";
            return false;
        }
        // An entry without a "frame" key yields empty text here, which holds no numbers and so
        // ends in the bad rectangle error.
        std::string rect = valueFor(entry, "frame").child_value();
        if (!parsePlistRect(rect, f.rect)) {
            error = "frame [" + f.name + "] has a bad rectangle [" + rect + "]";
            return false;
        }
        if (pugi::xml_node off = valueFor(entry, "offset")) {
            if (!parsePlistPoint(off.child_value(), f.offset)) {
                error = "frame [" + f.name + "] has a bad offset [" + off.child_value() + "]";
                return false;
            }
        }
        if (pugi::xml_node rot = valueFor(entry, "rotated")) f.rotated = std::strcmp(rot.name(), "true") == 0;
        // The default needs the rectangle parsed above and must be set before an optional
        // sourceSize overrides it.
        f.sourceSize = f.rect.size;
        if (pugi::xml_node src = valueFor(entry, "sourceSize")) {
            Vec2 s;
            if (!parsePlistPoint(src.child_value(), s) || s.x < 0 || s.y < 0) {
                error = "frame [" + f.name + "] has a bad source size [" + src.child_value() + "]";
                return false;
            }
            f.sourceSize = Size(s.x, s.y);
        }
        result.push_back(std::move(f));
    }
    if (pugi::xml_node meta = valueFor(root, "metadata")) out.textureFileName = valueFor(meta, "textureFileName").child_value();
    out.frames = std::move(result);
    return true;
}

std::string atlasTexturePath(const std::string& plistPath, const AtlasDesc& desc) {
    if (!desc.textureFileName.empty()) {
        if (desc.textureFileName[0] == '/') return desc.textureFileName;
        // The slash is kept in the prefix: "ui/a.plist" with the name "b.png" gives "ui/b.png".
        size_t slash = plistPath.find_last_of('/');
        return slash == std::string::npos ? desc.textureFileName : plistPath.substr(0, slash + 1) + desc.textureFileName;
    }
    const std::string ext = ".plist";
    // "ui/a.plist" becomes "ui/a.png", while a path without the extension just gets ".png"
    // appended.
    if (plistPath.size() >= ext.size() && plistPath.compare(plistPath.size() - ext.size(), ext.size(), ext) == 0)
        return plistPath.substr(0, plistPath.size() - ext.size()) + ".png";
    return plistPath + ".png";
}

}  // namespace bw
