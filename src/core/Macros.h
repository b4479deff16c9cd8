#pragma once
// The global macro table: texts written ##name## are expanded through it wherever XML
// is read.
#include <string>

namespace xmlLoader {
namespace macros {

void set(const std::string& name, const std::string& value);
// The macro's value, or the name itself when no such macro exists.
std::string get(const std::string& name);
void erase(const std::string& name);
void clear();
// Expands every ##name## (values are expanded too). A macro that refers back to itself
// keeps its bare name at the point of the cycle, with a log line.
std::string parse(const std::string& text);
// Moves whenever the table changes: what was expanded under another value may differ.
unsigned generation();

}  // namespace macros
}  // namespace xmlLoader
