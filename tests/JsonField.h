#pragma once
// Reading the simulator's JSON summaries in tests: the text of the first value named
// `name` anywhere in `json` (a string with its quotes, a number, a word such as null, or a
// whole array or object), or "<missing>".
#include <string>

inline std::string jsonField(const std::string& json, const std::string& name) {
    const std::string key = "\"" + name + "\":";
    const size_t at = json.find(key);
    if (at == std::string::npos) return "<missing>";
    const size_t start = at + key.size();
    size_t end = start;
    if (start < json.size() && json[start] == '"') {
        end = json.find('"', start + 1);
        end = end == std::string::npos ? json.size() : end + 1;
    } else if (start < json.size() && (json[start] == '[' || json[start] == '{')) {
        int depth = 0;
        bool quoted = false;
        for (; end < json.size(); ++end) {
            const char c = json[end];
            if (quoted) quoted = c != '"';
            else if (c == '"') quoted = true;
            else if (c == '[' || c == '{') ++depth;
            else if ((c == ']' || c == '}') && --depth == 0) break;
        }
        end = end < json.size() ? end + 1 : json.size();
    } else {
        while (end < json.size() && json[end] != ',' && json[end] != '}' && json[end] != ']') ++end;
    }
    return end > start ? json.substr(start, end - start) : std::string("<missing>");
}

// `json` with the value named `name` (a number or word) replaced by `value`.
inline std::string jsonReplaced(std::string json, const std::string& name, const std::string& value) {
    const std::string key = "\"" + name + "\":";
    const size_t at = json.find(key);
    if (at == std::string::npos) return json;
    const std::string old = jsonField(json, name);
    return json.replace(at + key.size(), old.size(), value);
}
