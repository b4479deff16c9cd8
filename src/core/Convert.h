#pragma once
// Conversions between text and values used by every XML reader. Numbers always use the
// C locale's decimal point, whatever the process locale is.
#include <list>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Geometry.h"

// Default stream formatting (floats: up to 6 significant digits, no trailing zeros).
template <class T>
std::string toStr(const T& value) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}
// "yes" or "no".
std::string toStr(bool value);
// "XxY", each part formatted as a float.
std::string toStr(const bw::Vec2& point);
std::string toStr(const bw::Size& size);
std::string sizeToStr(const bw::Size& size);
// Origin and size joined by ",".
std::string rectToStr(const bw::Rect& rect);

// Stream extraction; empty text or a failed read gives 0.
template <class T>
T strTo(const std::string& text) {
    if (text.empty()) return T{};
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    T value{};
    in >> value;
    return in.fail() ? T{} : value;
}

// The leading decimal integer (atoi rules, clamped to the int range); 0 when none.
int strToInt(const std::string& text);
// A decimal number (strtod rules on the leading part), or a random range "a..b" that
// draws from [a, b) with the gameplay generator.
float strToFloat(const std::string& text);
// True only for "yes", "Yes", "true" and "True".
bool strToBool(const std::string& text);
// "XxY" with optional screen-relative prefixes ("frame:", "right:", "top:", "righttop:",
// "halfbottom:", "halftop:", "lefthalf:", "righthalf:") and an "add:" offset; the design
// resolution is read at each call.
bw::Vec2 strToPoint(const std::string& text);
bw::Size strToSize(const std::string& text);
// "origin,size", both in point syntax.
bw::Rect strToRect(const std::string& text);
// Six hexadecimal digits "rrggbb"; empty or too short text gives white.
bw::Color3B strToColor3B(const std::string& text);
std::string color3BToStr(const bw::Color3B& color);
// "additive", "disable", "alphapremultiplied", "alphanonpremultiplied"; anything else
// logs a warning and gives the "disable" pair.
bw::BlendFunc strToBlendFunc(const std::string& text);
// The name of the blend pair, or "" when it is none of the four.
std::string blendFuncToStr(const bw::BlendFunc& blend);
// "min" 0, "max" 1, "x" 2, "y" 3, "xy" 4, anything else 5 (none).
int strToStrechMode(const std::string& text);
// "h:m:s" without zero padding, leading zero fields left out (3903 -> "1:5:3", 45 -> "45").
std::string floatToTimeString(float seconds);

// Appends the pieces of `text` cut at `separator`. Empty text gives nothing; a single
// trailing separator gives no empty last piece; leading and doubled separators give
// empty pieces.
void split(std::list<std::string>& out, const std::string& text, char separator);
void split(std::vector<std::string>& out, const std::string& text, char separator);
