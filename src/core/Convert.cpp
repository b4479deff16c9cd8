/*
 * Converts description text to numbers, points, colours and other values, and some of them back to
 * text. Numbers go through leadingDouble, which ignores the locale, and points, sizes and
 * rectangles are built on top of that. Bad input doesn't stop the caller: it yields a default such
 * as 0, white or a zero point, in many cases with a log line. Text after a leading number is
 * ignored.
 */
#include "core/Convert.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string_view>

#include "core/GeometryUtils.h"
#include "engine/Director.h"
#include "engine/Log.h"

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// compare clips at the end of the text, so a text shorter than the prefix simply doesn't match.
bool startsWith(const std::string& text, const char* prefix, size_t length) {
    return text.compare(0, length, prefix) == 0;
}

// strtod on the leading part of [begin, end), without looking at the process locale.
// Returns false when no number starts there.
bool leadingDouble(const char* begin, const char* end, double& value) {
    const char* p = begin;
    while (p < end && isSpace(*p)) ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    auto format = std::chars_format::general;
    // from_chars doesn't accept the "0x" itself, so it is skipped here. A digit or point must
    // follow: "0x1F" is 31, while "0xg" is read as the plain number 0.
    if (end - p > 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && (isHexDigit(p[2]) || p[2] == '.')) {
        format = std::chars_format::hex;
        p += 2;
    }
    // from_chars would accept a minus of its own, so a second sign as in "+-5" is refused here.
    if (p == end || *p == '+' || *p == '-') return false;
    double parsed = 0;
    auto result = std::from_chars(p, end, parsed, format);
    if (result.ec == std::errc::result_out_of_range) {
        // Beyond double: the wider type still tells overflow from underflow.
        long double wide = 0;
        result = std::from_chars(p, end, wide, format);
        if (result.ec != std::errc()) return false;
        // Where long double is wider, "1e400" becomes infinity and "1e-400" becomes 0.
        parsed = wide > std::numeric_limits<double>::max() ? std::numeric_limits<double>::infinity()
                                                           : static_cast<double>(wide);
    } else if (result.ec != std::errc()) {
        return false;
    }
    value = negative ? -parsed : parsed;
    return true;
}

// Converting a double outside the float range is undefined, so such values become infinity first.
// NaN fails both comparisons and passes through.
float narrow(double value) {
    if (value > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
    if (value < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

float plainFloat(std::string_view text) {
    // Empty text counts as 0 without a log line, unlike text that holds no number.
    if (text.empty()) return 0;
    double value = 0;
    if (!leadingDouble(text.data(), text.data() + text.size(), value)) {
        bw::logf("strToFloat: [%.*s] is not a number, read as 0", static_cast<int>(text.size()), text.data());
        return 0;
    }
    return narrow(value);
}

// strToFloat on a piece of a longer text, without a string of its own unless it is a range.
float floatIn(std::string_view text) {
    if (text.find("..") != std::string_view::npos) return strToFloat(std::string(text));
    return plainFloat(text);
}

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Reads one pair of the colour text as strtol(pair, 16) would.
uint8_t hexPair(const char* pair) {
    const char* p = pair;
    const char* end = pair + 2;
    bool negative = false;
    // A sign uses up one of the two characters: "-1" is -1, stored as 255.
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    int value = 0;
    for (; p < end && isHexDigit(*p); ++p) {
        char c = *p;
        // Setting bit 0x20 turns an upper-case letter into lower case, so 'A' and 'a' both give
        // 10.
        int digit = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
        value = value * 16 + digit;
    }
    return static_cast<uint8_t>(negative ? -value : value);  // keeps the low 8 bits
}

}  // namespace

std::string toStr(bool value) { return value ? "yes" : "no"; }

std::string toStr(const bw::Vec2& point) { return toStr(point.x) + "x" + toStr(point.y); }

std::string toStr(const bw::Size& size) { return sizeToStr(size); }

std::string sizeToStr(const bw::Size& size) { return toStr(size.width) + "x" + toStr(size.height); }

// Writes "XxY,WxH", the form strToRect reads.
std::string rectToStr(const bw::Rect& rect) { return toStr(rect.origin) + "," + sizeToStr(rect.size); }

int strToInt(const std::string& text) {
    if (text.empty()) return 0;
    size_t i = 0;
    while (i < text.size() && isSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i == text.size() || text[i] < '0' || text[i] > '9') {
        bw::logf("strToInt: [%s] is not a number, read as 0", text.c_str());
        return 0;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Stops one above INT_MAX, which prevents overflow on long input and still lets the
        // smallest int through. "3000000000" gives 2147483647 and "-3000000000" gives -2147483648.
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) return static_cast<int>(-value);
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

float strToFloat(const std::string& text) {
    size_t range = text.find("..");
    if (range == std::string::npos) return plainFloat(text);
    float a = strToFloat(text.substr(0, range));
    float b = strToFloat(text.substr(range + 2));
    // A text such as "1..3" is drawn anew at each call, so reading it twice can give two values.
    // An empty side counts as 0.
    return random(a, b);
}

bool strToBool(const std::string& text) {
    // Only these four spellings are true; "1" and "TRUE" are false.
    return text == "yes" || text == "Yes" || text == "true" || text == "True";
}

bw::Vec2 strToPoint(const std::string& text) {
    size_t add = text.find("add:");
    // Split before any prefix is looked at, so a prefix affects its own part only. With a design
    // width of 1000, "right:-10x5add:0x20" is (990, 5) + (0, 20) = (990, 25).
    if (add != std::string::npos) return strToPoint(text.substr(0, add)) + strToPoint(text.substr(add + 4));

    // Every prefix starts with a letter: a plain "XxY" (nearly every point a description
    // gives) is read in place.
    if (text.empty() || !isLetter(text[0])) {
        const std::string_view all(text);
        // The first 'x' is the separator, so "0x10" is the point (0, 10) here and not a
        // hexadecimal number.
        const size_t x = all.find('x');
        if (x == std::string_view::npos) return {};
        return {floatIn(all.substr(0, x)), floatIn(all.substr(x + 1))};
    }

    // Read at every call: the design resolution may be set or changed after start-up.
    const bw::Size design = bw::Director::instance().getDesignResolutionSize();
    const float W = design.width;
    const float H = design.height;
    struct Prefix {
        const char* name;
        size_t length;
        bw::Vec2 (*apply)(bw::Vec2 p, float W, float H);
    };
    // The table is static, so the lambdas capture nothing and get the current W and H at each
    // call. The colon ends each name, so "right:" can't match "righttop:" and the order of the
    // rows doesn't matter.
    static const Prefix prefixes[] = {
        {"frame:", 6, [](bw::Vec2 p, float W, float H) { return bw::Vec2(p.x * W, p.y * H); }},
        {"right:", 6, [](bw::Vec2 p, float W, float) { return bw::Vec2(W + p.x, p.y); }},
        {"top:", 4, [](bw::Vec2 p, float, float H) { return bw::Vec2(p.x, H + p.y); }},
        {"righttop:", 9, [](bw::Vec2 p, float W, float H) { return bw::Vec2(W + p.x, H + p.y); }},
        {"halfbottom:", 11, [](bw::Vec2 p, float W, float) { return bw::Vec2(W / 2 + p.x, p.y); }},
        {"halftop:", 8, [](bw::Vec2 p, float W, float H) { return bw::Vec2(W / 2 + p.x, H + p.y); }},
        {"lefthalf:", 9, [](bw::Vec2 p, float, float H) { return bw::Vec2(p.x, H / 2 + p.y); }},
        {"righthalf:", 10, [](bw::Vec2 p, float W, float H) { return bw::Vec2(W + p.x, H / 2 + p.y); }},
    };
    for (const Prefix& prefix : prefixes) {
        // The rest is parsed as a point again, so prefixes may be nested and the innermost applies
        // first. On a 1000x600 design "frame:0.5x0.5" gives (500, 300).
        if (startsWith(text, prefix.name, prefix.length))
            return prefix.apply(strToPoint(text.substr(prefix.length)), W, H);
    }

    // Reached by text that starts with a letter but has no known prefix, such as "x5", which gives
    // (0, 5).
    size_t x = text.find('x');
    if (x == std::string::npos) return {};
    return {strToFloat(text.substr(0, x)), strToFloat(text.substr(x + 1))};
}

bw::Size strToSize(const std::string& text) {
    // Takes the point prefixes as well: "frame:1x1" is the whole design resolution.
    bw::Vec2 p = strToPoint(text);
    return {p.x, p.y};
}

bw::Rect strToRect(const std::string& text) {
    std::vector<std::string> parts;
    split(parts, text, ',');
    // A missing part becomes a zero origin or size, and parts after the second are ignored.
    bw::Vec2 origin = parts.size() > 0 ? strToPoint(parts[0]) : bw::Vec2();
    bw::Size size = parts.size() > 1 ? strToSize(parts[1]) : bw::Size();
    return {origin, size};
}

bw::Color3B strToColor3B(const std::string& text) {
    if (text.empty()) return bw::Color3B::white();
    if (text.size() < 6) {
        bw::logf("strToColor3B: colour [%s] is shorter than six hexadecimal digits, white used", text.c_str());
        return bw::Color3B::white();
    }
    for (size_t i = 0; i < 6; ++i) {
        if (!isHexDigit(text[i])) {
            bw::logf("strToColor3B: colour [%s] is not six hexadecimal digits", text.c_str());
            // One log line is enough. The colour is still converted, each pair up to its first bad
            // digit.
            break;
        }
    }
    // "ff8000" gives 255, 128, 0. Characters after the sixth are ignored.
    return {hexPair(text.data()), hexPair(text.data() + 2), hexPair(text.data() + 4)};
}

std::string color3BToStr(const bw::Color3B& color) {
    // Six digits and the terminating zero need seven bytes.
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02x%02x%02x", color.r, color.g, color.b);
    return buffer;
}

namespace {
struct NamedBlend {
    const char* name;
    bw::BlendFunc blend;
};
constexpr NamedBlend kBlends[] = {
    {"additive", bw::BlendFunc::additive()},
    {"disable", bw::BlendFunc::disable()},
    {"alphapremultiplied", bw::BlendFunc::alphaPremultiplied()},
    {"alphanonpremultiplied", bw::BlendFunc::alphaNonPremultiplied()},
};
}  // namespace

bw::BlendFunc strToBlendFunc(const std::string& text) {
    for (const NamedBlend& named : kBlends)
        if (text == named.name) return named.blend;
    bw::logf("Warning: strToBlendFunc not know blending by string [%s]", text.c_str());
    // An unknown name turns blending off.
    return bw::BlendFunc::disable();
}

std::string blendFuncToStr(const bw::BlendFunc& blend) {
    for (const NamedBlend& named : kBlends)
        if (blend == named.blend) return named.name;
    return "";
}

int strToStrechMode(const std::string& text) {
    static const char* const names[] = {"min", "max", "x", "y", "xy"};
    // The position in names is the returned mode, so the order must stay. 5 stands for any other
    // text.
    for (int mode = 0; mode < 5; ++mode)
        if (text == names[mode]) return mode;
    return 5;
}

std::string floatToTimeString(float seconds) {
    // Out-of-range values would make the integer conversion undefined.
    constexpr float kLimit = 1e15f;
    // The negated comparison also catches NaN, which becomes 0; infinities become the limit with
    // their sign.
    if (!(std::fabs(seconds) < kLimit)) seconds = std::isnan(seconds) ? 0 : std::copysign(kLimit, seconds);
    long long s = static_cast<long long>(seconds);
    long long h = s / 3600, m = (s % 3600) / 60, c = s % 60;
    std::string out;
    // Leading zero units are left out and nothing is padded: 65 gives "1:5" and 3605 gives
    // "1:0:5".
    if (h > 0) out += std::to_string(h) + ":";
    if (m > 0 || h > 0) out += std::to_string(m) + ":";
    out += std::to_string(c);
    return out;
}

namespace {
// Appends to out without clearing it. Empty pieces between separators are kept but one after a
// final separator isn't: "a,,b" gives three pieces and "a," only one. Empty text adds nothing.
template <class Container>
void splitInto(Container& out, const std::string& text, char separator) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string::npos) {
            out.push_back(text.substr(start));
            return;
        }
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}
}  // namespace

void split(std::list<std::string>& out, const std::string& text, char separator) {
    splitInto(out, text, separator);
}

void split(std::vector<std::string>& out, const std::string& text, char separator) {
    splitInto(out, text, separator);
}
