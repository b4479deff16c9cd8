// Frame lists of the Animate action.
#include <algorithm>
#include <cctype>

#include "core/Convert.h"
#include "scenes/ActionParser.h"

namespace xmlLoader {

namespace {

// A frame list longer than this is a typing error in a range, not an animation.
constexpr long kMaxFrames = 10000;

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Empty text is refused. The unsigned char matters: isdigit is undefined for negative char values.
bool allDigits(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Takes a file name, then single indexes or from:to ranges. Numbers are padded to the widest one
// written: "walk.png,1:3,10" gives width 2 and so walk01.png, walk02.png, walk03.png, walk10.png.
bool indexNames(const std::string& list, std::vector<std::string>& names, std::string& error) {
    std::vector<std::string> items;
    split(items, list, ',');
    if (items.empty() || items.front().empty()) {
        error = "indexes: without a file name";
        return false;
    }
    const std::string& file = items.front();
    const size_t dot = file.rfind('.');
    const std::string base = dot == std::string::npos ? file : file.substr(0, dot);
    const std::string ext = dot == std::string::npos ? "" : file.substr(dot);

    struct Span {
        long from, to;
    };
    std::vector<Span> spans;
    size_t width = 0;
    for (size_t i = 1; i < items.size(); ++i) {
        const std::string& item = items[i];
        const size_t colon = item.find(':');
        const std::string a = colon == std::string::npos ? item : item.substr(0, colon);
        const std::string b = colon == std::string::npos ? item : item.substr(colon + 1);
        // Six digits at most keeps std::stol from throwing on overflow. An empty item fails too.
        if (!allDigits(a) || !allDigits(b) || a.size() > 6 || b.size() > 6) {
            error = "bad frame index [" + item + "]";
            return false;
        }
        width = std::max({width, a.size(), b.size()});
        spans.push_back({std::stol(a), std::stol(b)});
    }
    // Counted before any name is built, so a huge range costs no memory. Both ends count: 5:3 is 2
    // + 1 = 3 frames.
    long total = 0;
    for (const Span& s : spans) total += std::labs(s.to - s.from) + 1;
    if (total > kMaxFrames) {
        error = "more than " + std::to_string(kMaxFrames) + " frames";
        return false;
    }
    for (const Span& s : spans) {
        const long step = s.from <= s.to ? 1 : -1;
        for (long i = s.from;; i += step) {
            std::string digits = std::to_string(i);
            if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
            names.push_back(base + digits + ext);
            // The end is tested after the name is added, because it belongs to the range,
            // whichever way the range runs.
            if (i == s.to) break;
        }
    }
    return true;
}

}  // namespace

// The folder is put in front of each name as written, with no separator added:
// "[folder:hero/,indexes:run.png,1:2]" gives hero/run1.png and hero/run2.png. Success can still
// mean no names, as for "frames:" alone, so the caller has to check.
bool animationFrameNames(const std::string& input, std::vector<std::string>& names, std::string& error) {
    std::string list = input;
    if (!list.empty() && list.front() == '[') list.erase(0, 1);
    if (!list.empty() && list.back() == ']') list.pop_back();

    std::string folder;
    if (startsWith(list, "folder:")) {
        const size_t comma = list.find(',');
        folder = list.substr(7, comma == std::string::npos ? std::string::npos : comma - 7);
        // Without a comma nothing is left to read, and the empty list ends in the error below.
        list = comma == std::string::npos ? std::string() : list.substr(comma + 1);
    }
    // Collected apart from the output, so a failure leaves the caller's names untouched.
    std::vector<std::string> found;
    if (startsWith(list, "frames:")) {
        std::vector<std::string> pieces;
        split(pieces, list.substr(7), ',');
        for (auto& p : pieces)
            if (!p.empty()) found.push_back(p);
    } else if (startsWith(list, "indexes:")) {
        if (!indexNames(list.substr(8), found, error)) return false;
    } else {
        error = "frame list [" + input + "] starts with neither frames: nor indexes:";
        return false;
    }
    for (auto& name : found) names.push_back(folder + name);
    return true;
}

}  // namespace xmlLoader
