/*
 * Keeps a process-wide table of macros and expands ##name## markers through it. parse() starts
 * expand() with an empty chain of names; expand() replaces the leftmost marker, calling itself on
 * the macro's value first, until no complete marker is left. Every table edit also moves the
 * counter behind generation(), so a holder of expanded text can compare numbers to learn that it
 * may be stale.
 */
#include "core/Macros.h"

#include <algorithm>
#include <map>
#include <vector>

#include "engine/Log.h"

namespace xmlLoader {
namespace macros {

namespace {

// Built on first use, so macros can be set even while other static objects are being constructed.
std::map<std::string, std::string>& table() {
    static std::map<std::string, std::string> macros;
    return macros;
}

unsigned& changes() {
    static unsigned count = 0;
    return count;
}

// Bounds the work on texts whose replacements keep forming new markers.
constexpr int kMaxReplacements = 10000;
// Macros within macros deeper than this are left unexpanded.
constexpr size_t kMaxDepth = 64;

// `active` holds the names being expanded on the way down, to stop at a cycle.
std::string expand(const std::string& text, std::vector<std::string>& active) {
    std::string result = text;
    for (int replacements = 0;; ++replacements) {
        // The search restarts at the front each time, so a marker formed by a replacement and the
        // text around it is expanded too. Such a marker isn't covered by `active`, whose entry is
        // already popped, hence the cap on replacements.
        size_t open = result.find("##");
        if (open == std::string::npos) break;
        size_t close = result.find("##", open + 2);
        // An opening ## without a partner stays in the text as it is.
        if (close == std::string::npos) break;
        if (replacements == kMaxReplacements) {
            bw::logf("xmlLoader::macros: expansion of [%s] stopped after [%d] replacements", text.c_str(),
                     kMaxReplacements);
            break;
        }
        std::string name = result.substr(open + 2, close - open - 2);
        std::string replacement;
        if (std::find(active.begin(), active.end(), name) != active.end()) {
            bw::logf("xmlLoader::macros: macro [%s] refers back to itself, left unexpanded", name.c_str());
            // Inserting the bare name removes the marker, so the loop moves on instead of finding
            // it again.
            replacement = name;
        } else if (active.size() >= kMaxDepth) {
            bw::logf("xmlLoader::macros: macro [%s] nested deeper than [%zu], left unexpanded", name.c_str(),
                     kMaxDepth);
            replacement = name;
        } else {
            active.push_back(name);
            // With a = "x##b##" and b = "1", "##a##" becomes "x1". An unknown name comes back from
            // get() as itself, so its marker just loses the ## signs.
            replacement = expand(get(name), active);
            active.pop_back();
        }
        result.replace(open, close + 2 - open, replacement);
    }
    return result;
}

}  // namespace

void set(const std::string& name, const std::string& value) {
    table()[name] = value;
    // Counts even when the value is unchanged; compare generations for equality, not for the
    // number of edits.
    ++changes();
}

std::string get(const std::string& name) {
    auto found = table().find(name);
    return found == table().end() ? name : found->second;
}

void erase(const std::string& name) {
    table().erase(name);
    ++changes();
}

void clear() {
    table().clear();
    ++changes();
}

unsigned generation() { return changes(); }

std::string parse(const std::string& text) {
    std::vector<std::string> active;
    return expand(text, active);
}

}  // namespace macros
}  // namespace xmlLoader
