/*
 * Turns UTF-8 text into positioned glyph quads. The text is decoded to code points, split into
 * paragraphs at line breaks and wrapped into lines; the lines are then measured, and the glyphs
 * are placed last because alignment needs the widest line. Measurer and the placing loop must
 * apply the same advance and kerning rules, or lines would be wrapped and aligned by widths that
 * differ from what is laid out. Characters with no glyph take no width and do not count as a
 * neighbour for kerning.
 */
#include "engine/TextLayout.h"

#include <algorithm>

#include "engine/PictureGlyphs.h"

namespace bw {

std::u32string decodeUtf8(const std::string& text) {
    std::u32string out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    size_t n = text.size(), i = 0;
    while (i < n) {
        unsigned char b = s[i];
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        // The lead byte tells how many bytes follow; a stray continuation byte gives -1, and a
        // sequence cut off by the end of the text is rejected too. The bytes E2 82 AC go through
        // 0x2 and 0x82 to 0x20AC.
        int extra = (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
        if (extra < 0 || i + static_cast<size_t>(extra) >= n) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        uint32_t cp = extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            unsigned char c = s[i + static_cast<size_t>(k)];
            if ((c >> 6) != 0x2) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (c & 0x3F);
        }
        // Only the lead byte is skipped, so a valid character beginning inside the broken sequence
        // is still read.
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

namespace {

class Measurer {
public:
    explicit Measurer(Font& font) : _font(font) {}
    // Width added by appending `c` after `prev` (0 for none).
    float step(uint32_t prev, uint32_t c) {
        GlyphInfo g;
        if (!glyphOrPicture(_font, c, g)) return 0;
        // A picture glyph is not kerned against the character before it.
        return (prev && !g.keepsColours ? _font.kerning(prev, c) : 0) + g.advance;
    }
    bool has(uint32_t c) {
        GlyphInfo g;
        return glyphOrPicture(_font, c, g);
    }
    float width(const std::u32string& line) {
        float w = 0;
        uint32_t prev = 0;
        for (uint32_t c : line) {
            if (!has(c)) continue;
            w += step(prev, c);
            prev = c;
        }
        return w;
    }
    // Last present character of a line (for kerning with the next one).
    uint32_t last(const std::u32string& line) {
        for (size_t i = line.size(); i-- > 0;)
            if (has(line[i])) return line[i];
        return 0;
    }

private:
    Font& _font;
};

void trimTrailingSpaces(std::u32string& s) {
    while (!s.empty() && s.back() == U' ') s.pop_back();
}

// Adds at least one line, so an empty paragraph still takes up a line's height. With a limit of 50
// and 10 per character, "ab cdef" reaches 60 at "e": "ab" is emitted, "cd" carries over, and the
// second line becomes "cdef".
void wrapParagraph(const std::u32string& para, float maxWidth, Measurer& m, std::vector<std::u32string>& lines) {
    std::u32string cur;
    float curW = 0;
    uint32_t prev = 0;
    size_t lastSpace = std::u32string::npos;
    bool continuation = false;
    // The carried-over text is measured afresh because its first character no longer has a
    // neighbour to kern with.
    auto reset = [&] {
        curW = m.width(cur);
        prev = m.last(cur);
        size_t sp = cur.rfind(U' ');
        lastSpace = sp;
    };
    for (uint32_t c : para) {
        if (c == U' ' && cur.empty() && continuation) continue;  // no leading spaces after a wrap
        float w = curW + m.step(prev, c);
        // Spaces may hang past the limit, and the next visible character causes the break. The
        // check for an empty line lets a character wider than the limit stand alone.
        if (maxWidth > 0 && c != U' ' && w > maxWidth && !cur.empty()) {
            if (lastSpace != std::u32string::npos) {
                std::u32string head = cur.substr(0, lastSpace);
                std::u32string rest = cur.substr(lastSpace + 1);
                // The break is at the last space of a run, so the earlier ones are still at the
                // end of the head.
                trimTrailingSpaces(head);
                if (!head.empty()) lines.push_back(head);
                cur = rest;
            } else {
                lines.push_back(cur);
                cur.clear();
            }
            continuation = true;
            reset();
            w = curW + m.step(prev, c);
            if (!cur.empty() && w > maxWidth) {
                // The carried-over part of a word plus this character does not fit either.
                lines.push_back(cur);
                cur.clear();
                reset();
                w = m.step(0, c);
            }
        }
        cur.push_back(c);
        curW = w;
        if (m.has(c)) prev = c;
        if (c == U' ') lastSpace = cur.size() - 1;
    }
    lines.push_back(cur);
}

}  // namespace

TextLayout layoutText(Font& font, const std::string& text, float maxLineWidth, TextHAlignment align) {
    TextLayout out;
    if (text.empty()) return out;
    std::u32string all = decodeUtf8(text);
    Measurer m(font);
    std::vector<std::u32string> lines;
    std::u32string para;
    for (uint32_t c : all) {
        // Dropping these makes "\r\n" count as one break.
        if (c == U'\r') continue;
        if (c == U'\n') {
            wrapParagraph(para, maxLineWidth, m, lines);
            para.clear();
        } else {
            para.push_back(c);
        }
    }
    // Also runs after a final line break, so "a\n" has two lines.
    wrapParagraph(para, maxLineWidth, m, lines);

    float lh = font.lineHeight();
    float maxW = 0;
    for (const auto& l : lines) {
        out.lineWidths.push_back(m.width(l));
        maxW = std::max(maxW, out.lineWidths.back());
    }
    out.size = Size(maxW, lh * static_cast<float>(lines.size()));
    for (size_t i = 0; i < lines.size(); ++i) {
        // Lines run downwards while y points up: three lines of height 20 have their tops at 60,
        // 40 and 20.
        float top = out.size.height - lh * static_cast<float>(i);
        // With a widest line of 100, a line of 60 starts at 0, 20 or 40.
        float x = align == TextHAlignment::LEFT     ? 0
                  : align == TextHAlignment::CENTER ? (maxW - out.lineWidths[i]) / 2
                                                    : maxW - out.lineWidths[i];
        uint32_t prev = 0;
        for (uint32_t c : lines[i]) {
            GlyphInfo g;
            if (!glyphOrPicture(font, c, g)) continue;
            if (prev && !g.keepsColours) x += font.kerning(prev, c);
            // A glyph with an empty box or no texture gives no quad, but its advance below still
            // moves the pen.
            if (g.box.size.width > 0 && g.box.size.height > 0 && g.texture) {
                LaidGlyph lg;
                lg.codepoint = c;
                // The box is measured down from the top of the line: with the top at 60, an origin
                // of 4 and a height of 12, the quad's bottom is at 44.
                lg.quad = Rect(x + g.box.origin.x, top - g.box.origin.y - g.box.size.height, g.box.size.width,
                               g.box.size.height);
                lg.texture = g.texture;
                lg.texRect = g.texRect;
                lg.keepsColours = g.keepsColours;
                out.glyphs.push_back(lg);
            }
            x += g.advance;
            prev = c;
        }
    }
    return out;
}

}  // namespace bw
