#pragma once
// Reading numeric and boolean attributes of battle descriptions with one rule for bad
// input: a malformed value is logged once, naming it in square brackets, and the
// attribute's documented default is used instead.
#include <string>

#include <pugixml.hpp>

// A number in the C locale, or a random range "a..b" of two such numbers.
bool isNumberText(const char* text);
// An integer in decimal (a leading sign allowed).
bool isIntegerText(const char* text);

// Missing attribute: `fallback`. Present: its value as the core conversions read it (an
// empty text is 0 / false). Malformed numbers log "<context>: malformed number [text] in
// attribute [name]" and give `fallback`.
float attrFloat(const pugi::xml_node& element, const char* name, float fallback, const char* context);
int attrInt(const pugi::xml_node& element, const char* name, int fallback, const char* context);
// The attribute's text ("" when missing); a text longer than kMaxTextLength is logged
// and read as "".
std::string attrText(const pugi::xml_node& element, const char* name, const char* context);
bool attrBool(const pugi::xml_node& element, const char* name, bool fallback);
