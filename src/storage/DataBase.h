#pragma once
// Read-only balancing values from "ini/database.xml": sections of fields, each field a
// list of values.
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "core/Convert.h"
#include "core/Singlton.h"

class DataBase : public Singlton<DataBase> {
public:
    // Public so that tools and tests can hold a table of their own.
    DataBase() = default;
    void onCreate();
    // Adds the sections of an XML file (the "dat/" twin is preferred); false when the file
    // holds no usable document.
    bool load(const std::string& path);
    // Forgets every table and reads "ini/database.xml" again, as a new process would
    // (another package or save folder, tests).
    void reset();

    // The id of a section or field name; -1 (logged) for an unknown name.
    int id(const std::string& name) const;
    bool isExist(const std::string& section) const;
    bool isExist(const std::string& section, const std::string& field) const;
    bool isExist(const std::string& section, const std::string& field, int index) const;

    // Value `index` of a field as bool, int, unsigned, float or text. A missing section,
    // field or index is a data error: it is logged and reads as false, 0 or "".
    template <class T>
    T get(const std::string& section, const std::string& field, int index = 0) const {
        const std::string* text = find(section, field, index);
        if (!text) return T{};
        if constexpr (std::is_same_v<T, bool>) {
            return strToBool(*text);
        } else if constexpr (std::is_same_v<T, float>) {
            return floats.at(findId(section)).at(findId(field))[static_cast<size_t>(index)];
        } else if constexpr (std::is_same_v<T, std::string>) {
            return *text;
        } else {
            return strTo<T>(*text);
        }
    }
    // A field's text as its values: separated by any run of whitespace, decimal commas
    // read as points.
    static std::vector<std::string> splitValues(std::string text);

    // True the first time `key` is given for this table: a bad value read for every unit
    // built is logged once, not once per unit.
    bool firstReport(const std::string& key) const { return _reported.insert(key).second; }

    // The number of values of a field (0 when it does not exist).
    int max(const std::string& section, const std::string& field) const;

private:
    int findId(const std::string& name) const;
    int internId(const std::string& name);
    // The text of value `index`, or null (logged) when it does not exist.
    const std::string* find(const std::string& section, const std::string& field, int index) const;

    std::map<std::string, int> ids;
    std::map<int, std::map<int, std::vector<float>>> floats;
    std::map<int, std::map<int, std::vector<std::string>>> strings;
    mutable std::set<std::string> _reported;
};
