/*
 * Keeps a table from description paths to the callback names their owners offer, and answers
 * whether a given name is covered. A path is looked up exactly first and then against the booked
 * patterns, while names are matched by their own rules for ':' and '*' endings.
 */
#include "scenes/CallbackContracts.h"

#include <map>

namespace callbackContracts {

namespace {

std::map<std::string, Contract>& table() {
    static std::map<std::string, Contract> contracts;
    return contracts;
}

}  // namespace

void book(const std::string& path, const CallbackNames& names, Built built) { table()[path] = {names, built}; }

namespace {

// '*' in a booked path stands for one folder name ("ini/titlescene/*/layer_short.xml").
bool pathMatches(const std::string& pattern, const std::string& path) {
    const size_t star = pattern.find('*');
    if (star == std::string::npos) return pattern == path;
    const std::string head = pattern.substr(0, star), tail = pattern.substr(star + 1);
    if (path.size() < head.size() + tail.size() + 1 || path.compare(0, head.size(), head) != 0 ||
        path.compare(path.size() - tail.size(), tail.size(), tail) != 0)
        return false;
    const std::string middle = path.substr(head.size(), path.size() - head.size() - tail.size());
    return middle.find('/') == std::string::npos;
}

}  // namespace

const Contract* find(const std::string& path) {
    auto found = table().find(path);
    if (found != table().end()) return &found->second;
    // Patterns are tried in the map's sorted order, so the first match wins, not the most
    // specific.
    for (const auto& [pattern, contract] : table())
        if (pathMatches(pattern, path)) return &contract;
    return nullptr;
}

bool offers(const CallbackNames& names, const std::string& name) {
    for (const std::string& entry : names) {
        const bool prefix = !entry.empty() && (entry.back() == ':' || entry.back() == '*');
        if (!prefix) {
            if (entry == name) return true;
            continue;
        }
        // After ':' the argument may be empty (the title's default profile is
        // "userprofile:"); '*' wants something in its place.
        const bool star = entry.back() == '*';
        const size_t stem = star ? entry.size() - 1 : entry.size();
        // "lang_*" has a stem of 5 and needs 6 characters, so "lang_" alone is refused.
        if (name.size() >= stem + (star ? 1 : 0) && name.compare(0, stem, entry, 0, stem) == 0) return true;
    }
    return false;
}

CallbackNames join(CallbackNames a, const CallbackNames& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace callbackContracts
