/*
 * Checks the text of an XML attribute before it is converted, so that bad input ends in a log line
 * and a default value. The numeric readers share one order: missing gives the fallback, empty
 * gives 0, malformed is logged and gives the fallback, and the rest goes to the core conversions.
 * Text is limited by length only, and booleans are converted unchecked.
 */
#include "battle/XmlAttributes.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "battle/ContentLimits.h"
#include "core/Convert.h"
#include "engine/Log.h"

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// [begin, end) trimmed of surrounding blanks.
void trim(const char*& begin, const char*& end) {
    while (begin < end && isSpace(*begin)) ++begin;
    while (end > begin && isSpace(end[-1])) --end;
}

// One finite number filling the whole of [begin, end).
bool isPlainNumber(const char* begin, const char* end) {
    trim(begin, end);
    // std::from_chars does not accept a leading plus, so it is stepped over here.
    if (begin < end && *begin == '+') ++begin;
    if (begin == end) return false;
    double value = 0;
    auto result = std::from_chars(begin, end, value);
    // Beyond float the game would read infinity: as bad as "inf" itself.
    return result.ec == std::errc() && result.ptr == end && std::isfinite(value) &&
           std::fabs(value) <= std::numeric_limits<float>::max();
}

bool isNumberRange(const char* begin, const char* end) {
    // Splits at the first "..": "1..2.5" is checked as "1" and "2.5", while "..5" fails because
    // its left side is empty. A single dot stays part of the number.
    for (const char* p = begin; p + 1 < end; ++p)
        if (p[0] == '.' && p[1] == '.') return isPlainNumber(begin, p) && isNumberRange(p + 2, end);
    return isPlainNumber(begin, end);
}

void logMalformed(const char* context, const char* text, const char* name) {
    bw::logf("%s: malformed number [%s] in attribute [%s], default used", context, text, name);
}

}  // namespace

bool isNumberText(const char* text) { return isNumberRange(text, text + std::strlen(text)); }

bool isIntegerText(const char* text) {
    const char* begin = text;
    const char* end = text + std::strlen(text);
    trim(begin, end);
    // A sign alone is refused by the next test, and "5.0" fails at its dot.
    if (begin < end && (*begin == '+' || *begin == '-')) ++begin;
    if (begin == end) return false;
    for (const char* p = begin; p < end; ++p)
        if (*p < '0' || *p > '9') return false;
    return true;
}

float attrFloat(const pugi::xml_node& element, const char* name, float fallback, const char* context) {
    const pugi::xml_attribute attribute = element.attribute(name);
    if (!attribute) return fallback;
    const char* text = attribute.value();
    // Has to come before the check, which would refuse empty text and give the fallback instead of
    // 0.
    if (*text == '\0') return 0.0f;
    if (!isNumberText(text)) {
        logMalformed(context, text, name);
        return fallback;
    }
    return strToFloat(text);
}

int attrInt(const pugi::xml_node& element, const char* name, int fallback, const char* context) {
    const pugi::xml_attribute attribute = element.attribute(name);
    if (!attribute) return fallback;
    const char* text = attribute.value();
    if (*text == '\0') return 0;
    if (!isIntegerText(text)) {
        logMalformed(context, text, name);
        return fallback;
    }
    return strToInt(text);
}

std::string attrText(const pugi::xml_node& element, const char* name, const char* context) {
    // For a missing attribute pugixml returns an empty string, not null, so strlen() is valid.
    const char* text = element.attribute(name).value();
    const size_t length = std::strlen(text);
    // The limit is in bytes, so text with multi-byte characters reaches it with fewer characters.
    if (length <= contentLimits::kMaxTextLength) return text;
    bw::logf("%s: text [%.32s...] of %zu bytes in attribute [%s] over the limit of %zu, ignored", context, text,
             length, name, contentLimits::kMaxTextLength);
    return std::string();
}

bool attrBool(const pugi::xml_node& element, const char* name, bool fallback) {
    const pugi::xml_attribute attribute = element.attribute(name);
    // A present but empty attribute goes to strToBool(); the fallback serves only a missing one.
    return attribute ? strToBool(attribute.value()) : fallback;
}
