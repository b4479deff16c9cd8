#include "app/desktop/UiText.h"

#include <cctype>
#include <set>

#include "engine/Log.h"
#include "lang/Language.h"

namespace desktop::ui {

namespace {

// The translation of `id`, or false when the tables have none. An unknown identifier
// comes back from the table unchanged; our identifiers never equal their own texts.
bool lookup(const std::string& id, std::string& out) {
    out = Language::shared().string(id, 10);
    if (!out.empty() && out != id) return true;
    // A screen may ask again every frame: one line per identifier is enough.
    static std::set<std::string> reported;
    if (reported.insert(id).second)
        bw::logf("desktop: the language tables have no text for [%s] in [%s]; a stand-in is shown", id.c_str(),
                 Language::shared().getCurrentLanguage().c_str());
    return false;
}

}  // namespace

std::vector<std::string> textIds() {
    return {kGameTitle, kTitleSubtitle, kTitleLevel, kTitleHard, kTitleQuit};
}

std::string fillPlaces(const std::string& pattern, const std::vector<std::string>& args) {
    std::string out;
    size_t i = 0;
    while (i < pattern.size()) {
        if (pattern[i] == '{') {
            size_t end = i + 1;
            size_t number = 0;
            while (end < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[end])) && number <= args.size())
                number = number * 10 + static_cast<size_t>(pattern[end++] - '0');
            if (end > i + 1 && end < pattern.size() && pattern[end] == '}' && number >= 1 && number <= args.size()) {
                out += args[number - 1];
                i = end + 1;
                continue;
            }
        }
        out += pattern[i++];
    }
    return out;
}

std::string text(const std::string& id, const std::vector<std::string>& args) {
    std::string pattern;
    if (lookup(id, pattern)) return fillPlaces(pattern, args);
    std::string shown = id;
    for (const std::string& arg : args) shown += " " + arg;
    return shown;
}

}  // namespace desktop::ui
