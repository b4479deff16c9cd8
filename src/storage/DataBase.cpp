/*
 * Loads XML sections into tables and answers lookups by section, field and index. One name table
 * gives sections and fields their integer ids, and those ids key two parallel maps, one with each
 * value's text and one with its float form. Loading fills both maps together, so an index checked
 * against the texts is valid for the floats too.
 */
#include "storage/DataBase.h"

#include <algorithm>

#include "engine/Log.h"
#include "storage/DataDoc.h"

std::vector<std::string> DataBase::splitValues(std::string text) {
    // Commas turn into points before the split, so "1,5 2" gives "1.5" and "2", while "1,2" is the
    // single value "1.2" and not a list.
    std::replace(text.begin(), text.end(), ',', '.');
    std::vector<std::string> values;
    size_t i = 0;
    const char* blanks = " \t\r\n";
    while (true) {
        size_t start = text.find_first_not_of(blanks, i);
        if (start == std::string::npos) break;
        size_t end = text.find_first_of(blanks, start);
        values.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        i = end;
    }
    return values;
}

void DataBase::onCreate() { load("ini/database.xml"); }

void DataBase::reset() {
    // The ids must go together with both tables: numbering restarts at 0, so a table left behind
    // would be read under the wrong names.
    ids.clear();
    floats.clear();
    strings.clear();
    load("ini/database.xml");
}

bool DataBase::load(const std::string& path) {
    _reported.clear();  // the values may change
    XmlDocPointer doc = loadDoc("", path);
    pugi::xml_node top = doc->document_element();
    if (!top) {
        bw::logf("DataBase: cannot load [%s]", path.c_str());
        return false;
    }
    for (pugi::xml_node section : top.children()) {
        if (section.type() != pugi::node_element) continue;
        const int sectionId = internId(section.name());
        // Indexing creates the section even when it has no fields, so it then exists. A section
        // already loaded is merged into, and a repeated field replaces its earlier values.
        auto& sectionFloats = floats[sectionId];
        auto& sectionStrings = strings[sectionId];
        for (pugi::xml_node field : section.children()) {
            if (field.type() != pugi::node_element) continue;
            const int fieldId = internId(field.name());
            std::vector<std::string> texts = splitValues(field.child_value());
            std::vector<float> numbers;
            numbers.reserve(texts.size());
            for (const auto& t : texts) numbers.push_back(strToFloat(t));
            sectionStrings[fieldId] = std::move(texts);
            sectionFloats[fieldId] = std::move(numbers);
        }
    }
    return true;
}

int DataBase::internId(const std::string& name) {
    auto it = ids.find(name);
    if (it != ids.end()) return it->second;
    // The current size is the next free id, which holds because single names are never erased.
    const int next = static_cast<int>(ids.size());
    ids.emplace(name, next);
    return next;
}

int DataBase::findId(const std::string& name) const {
    auto it = ids.find(name);
    return it == ids.end() ? -1 : it->second;
}

int DataBase::id(const std::string& name) const {
    const int found = findId(name);
    if (found < 0) bw::logf("DataBase: unknown name [%s]", name.c_str());
    return found;
}

// An unknown name gives -1, which is never a key since ids start at 0, so the lookup simply fails.
bool DataBase::isExist(const std::string& section) const { return strings.count(findId(section)) != 0; }

bool DataBase::isExist(const std::string& section, const std::string& field) const {
    auto s = strings.find(findId(section));
    return s != strings.end() && s->second.count(findId(field)) != 0;
}

bool DataBase::isExist(const std::string& section, const std::string& field, int index) const {
    return index >= 0 && index < max(section, field);
}

int DataBase::max(const std::string& section, const std::string& field) const {
    auto s = strings.find(findId(section));
    if (s == strings.end()) return 0;
    auto f = s->second.find(findId(field));
    return f == s->second.end() ? 0 : static_cast<int>(f->second.size());
}

const std::string* DataBase::find(const std::string& section, const std::string& field, int index) const {
    if (!isExist(section, field, index)) {
        bw::logf("DataBase: no value [%s/%s/%d]", section.c_str(), field.c_str(), index);
        return nullptr;
    }
    // The pointer leads into the table and must not be kept across a load or reset.
    return &strings.at(findId(section)).at(findId(field))[static_cast<size_t>(index)];
}
