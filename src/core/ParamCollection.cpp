#include "core/ParamCollection.h"

namespace {
constexpr char kCommaStandIn = '\x01';
}

ParamCollection::ParamCollection(const std::string& text) { parse(text); }

void ParamCollection::parse(const std::string& text) {
    size_t start = 0;
    while (true) {
        size_t end = text.find(',', start);
        std::string item = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        size_t colon = item.find(':');
        // Only the first colon separates: "a:1,b,:x,c:2:3" gives a = "1", b = "" and c = "2:3",
        // and the item without a key is dropped.
        std::string key = item.substr(0, colon);
        if (!key.empty()) {
            std::string value = colon == std::string::npos ? std::string() : item.substr(colon + 1);
            for (char& c : value)
                if (c == kCommaStandIn) c = ',';
            (*this)[key] = std::move(value);
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
}

std::string ParamCollection::get(const std::string& key, const std::string& defaultValue) const {
    auto found = find(key);
    return found == end() ? defaultValue : found->second;
}

bool ParamCollection::isExist(const std::string& key) const { return find(key) != end(); }

std::string ParamCollection::string() const {
    std::string out;
    bool first = true;
    for (const auto& [key, value] : *this) {
        if (!first) out += ',';
        first = false;
        out += key;
        // An empty value is written as the key alone, which parse() reads back as empty.
        if (value.empty()) continue;
        out += ':';
        for (char c : value) out += c == ',' ? kCommaStandIn : c;
    }
    return out;
}
