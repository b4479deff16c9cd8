/*
 * Tests a candidate name byte by byte against fixed ASCII ranges, so the result does not depend on
 * the locale.
 */
#include "storage/XmlName.h"

namespace {
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

bool isXmlName(const std::string& name) {
    if (name.empty()) return false;
    if (!isLetter(name[0]) && name[0] != '_') return false;
    for (char c : name)
        if (!isLetter(c) && !isDigit(c) && c != '_' && c != '-' && c != '.') return false;
    return true;
}
