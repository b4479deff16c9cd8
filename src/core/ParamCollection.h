#pragma once
// Ordered text-to-text map with the flat form key:value,key:value. Commas inside values
// travel as the byte 0x01 so that a value may hold any text.
#include <map>
#include <string>

class ParamCollection : public std::map<std::string, std::string> {
public:
    ParamCollection() = default;
    explicit ParamCollection(const std::string& text);

    // Adds the entries of `text`; a key already present takes the new value.
    void parse(const std::string& text);
    std::string get(const std::string& key, const std::string& defaultValue = "") const;
    bool isExist(const std::string& key) const;
    // The serialised form; parse(string()) restores the collection.
    std::string string() const;
};
