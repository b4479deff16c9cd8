/*
 * Reads two row files and a choice file into memory, settles on one language column and resolves
 * texts against it. Selection comes after loading, since it works on the header row, aliases and
 * settings left behind by it. A language is selected through set, which turns a code into a
 * column, and then apply, which stores and announces it. Text requests run through three mutually
 * recursive steps, row lookup, column choice and expansion of "#" pairs, which share a depth limit
 * and one countdown of embeddings.
 */
#include "lang/Language.h"

#include <pugixml.hpp>

#include "core/Macros.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "lang/DeviceLanguage.h"
#include "storage/UserData.h"

namespace {

enum class Read { Ok, Missing, Damaged };

// Parses a language file read through the search paths. A partial tree after a parse error
// is not trusted: the file counts as damaged and `problem` says why.
Read readDocument(const std::string& path, pugi::xml_document& doc, std::string& problem) {
    const std::string text = bw::FileUtils::instance().getStringFromFile(path);
    // Empty text is the only sign of failure tested here, so an absent file and an empty one are
    // reported alike.
    if (text.empty()) {
        problem = "missing or empty";
        return Read::Missing;
    }
    pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size());
    if (!parsed) {
        problem = std::string(parsed.description()) + " at offset " + std::to_string(parsed.offset);
        doc.reset();
        return Read::Damaged;
    }
    if (!doc.first_child()) {
        problem = "no root element";
        return Read::Damaged;
    }
    return Read::Ok;
}

// Skips text and other non-element nodes. A null parent has no children and gives a null node, so
// calls can be chained without checks in between.
pugi::xml_node firstElement(pugi::xml_node parent) {
    for (pugi::xml_node child : parent.children()) {
        if (child.type() == pugi::node_element) return child;
    }
    return {};
}

pugi::xml_node nextElement(pugi::xml_node node) {
    for (node = node.next_sibling(); node; node = node.next_sibling()) {
        if (node.type() == pugi::node_element) return node;
    }
    return {};
}

}  // namespace

Language::Environment Language::defaultEnvironment() {
    return {[] { return UserData::shared().lang_get(); },
            [](const std::string& code) { UserData::shared().lang_set(code); }, deviceLanguageCode};
}

Language::Language() : Language(defaultEnvironment()) {}

Language::Language(Environment environment) : environment(std::move(environment)) {}

void Language::onCreate() {
    reset();
    load();
}

Language& Language::reloadShared() {
    // Read before shared(), because on first use that call already loads the tables and a second
    // onCreate would repeat the work.
    const bool loadsOnItsOwn = firstrun;
    Language& language = shared();
    if (!loadsOnItsOwn) language.onCreate();
    return language;
}

// The environment and the observer are kept, so subscribers survive a reload. An index of -1 makes
// lookup ignore the rows until a language is selected.
void Language::reset() {
    aliases.clear();
    rows.clear();
    currentLanguage.clear();
    currentIndex = -1;
    defaultLanguage = kFallbackLanguage;
    forceLanguage.clear();
    reportedShortRows.clear();
}

void Language::loadRows(const std::string& path) {
    pugi::xml_document doc;
    std::string problem;
    const Read read = readDocument(path, doc, problem);
    if (read != Read::Ok) {
        if (read == Read::Missing) {
            bw::logf("WARNING!!! Language wasnt loaded. Cannot open laguages path [%s]", path.c_str());
        } else {
            bw::logf("WARNING!!! Language wasnt loaded. Cannot parse laguages path [%s] (%s); its rows are skipped",
                     path.c_str(), problem.c_str());
        }
        return;
    }
    pugi::xml_node table = firstElement(doc);
    // In each row the first element is the identifier and the following ones are the texts in
    // column order. A row holding id, en, de becomes rows["id"] = {"en", "de"}, the header that
    // getLanguageIndex searches.
    for (pugi::xml_node row = firstElement(table); row; row = nextElement(row)) {
        pugi::xml_node key = firstElement(row);
        const std::string id = key ? key.text().get() : "";
        if (id.empty()) {
            // An empty identifier would translate every empty text of the screens.
            bw::logf("Language: a row without identifier in [%s] is skipped", path.c_str());
            continue;
        }
        // The entry is created even when no texts follow, so a row with just an identifier is kept
        // as an empty, short row.
        std::vector<std::string>& values = rows[id];
        values.clear();  // a later file replaces the whole row
        for (pugi::xml_node value = nextElement(key); value; value = nextElement(value)) {
            values.emplace_back(value.text().get());
        }
    }
}

void Language::loadChoice() {
    pugi::xml_document doc;
    std::string problem;
    if (readDocument(kChoicePath, doc, problem) != Read::Ok) {
        bw::logf("Language: cannot read [%s] (%s); using default language [%s], no forced language, no aliases",
                 kChoicePath, problem.c_str(), kFallbackLanguage);
        return;
    }
    pugi::xml_node root = firstElement(doc);
    defaultLanguage = root.attribute("default").as_string(kFallbackLanguage);
    forceLanguage = root.attribute("force").as_string("");
    for (pugi::xml_node alias = firstElement(root); alias; alias = nextElement(alias)) {
        // Just the first attribute counts: its name is the requested code and its value the code
        // used in the table, so nb="no" maps "nb" to "no". A repeated name overwrites the earlier
        // mapping.
        pugi::xml_attribute mapping = alias.first_attribute();
        if (mapping) aliases[mapping.name()] = mapping.value();
    }
}

void Language::load() {
    loadRows(kRowsPath);
    loadRows(kExtraRowsPath);
    loadChoice();

    // A saved code is not tested against the table first: when it is unknown, set goes to the
    // global fallback, and the forced, device and default languages are not considered.
    const std::string saved = environment.savedLanguage ? environment.savedLanguage() : std::string();
    if (!saved.empty()) {
        set(saved);
        return;
    }
    // A forced language missing from the table is passed over, and the device language gets its
    // turn.
    if (!forceLanguage.empty() && getLanguageIndex(forceLanguage) >= 0) {
        set(forceLanguage);
        return;
    }
    // A device language the table does not carry gets the table's default rather than the
    // global fallback, so a table whose default is not English stays in its own language.
    const std::string device = environment.deviceLanguage ? environment.deviceLanguage() : std::string();
    if (!device.empty() && getLanguageIndex(device) >= 0) {
        set(device);
    } else {
        set(defaultLanguage);
    }
}

// An alias is followed once, not through a chain. With the header {"en", "de"}, "de" gives column
// 1; the first match wins if a code is repeated. On -1, `resolved` is left untouched.
int Language::getLanguageIndex(const std::string& code, std::string* resolved) const {
    auto header = rows.find("id");
    if (header == rows.end()) return -1;
    auto alias = aliases.find(code);
    const std::string& mapped = alias == aliases.end() ? code : alias->second;
    const std::vector<std::string>& codes = header->second;
    for (size_t column = 0; column < codes.size(); ++column) {
        if (codes[column] == mapped) {
            if (resolved) *resolved = mapped;
            return static_cast<int>(column);
        }
    }
    return -1;
}

void Language::set(const std::string& code) {
    std::string resolved;
    int index = getLanguageIndex(code, &resolved);
    if (index < 0) {
        // One try of the fallback only: asking for it again when it is missing too would
        // never end.
        index = getLanguageIndex(kFallbackLanguage, &resolved);
        if (index < 0) {
            bw::logf("Language: neither [%s] nor the fallback [%s] is in the table; the selection stays [%s]",
                     code.c_str(), kFallbackLanguage, currentLanguage.c_str());
            return;
        }
        bw::logf("Language: language [%s] is not in the table; using [%s]", code.c_str(), resolved.c_str());
    }
    apply(resolved, index);
}

// The code stored is the one after alias mapping, and automatic choices are stored like explicit
// ones. The notification comes last, so observers that ask for texts or use the locale macros meet
// the new language.
void Language::apply(const std::string& code, int index) {
    if (environment.saveLanguage) environment.saveLanguage(code);
    xmlLoader::macros::set("LOCALE", code);
    xmlLoader::macros::set("LOCALE_DIR", code + "/");
    currentLanguage = code;
    currentIndex = index;
    reportedShortRows.clear();
    observer.pushevent();
}

std::string Language::string(const std::string& id, int depth) {
    // The countdown starts anew for each outer call and is shared by reference with all nested
    // ones. It ends at 0 when exactly used up, and at -1 only if another pair was still waiting.
    int budget = kMaxEmbeddedRows;
    std::string text = lookup(id, depth, budget);
    if (budget < 0)
        bw::logf("Language: text [%s] embeds more than %d rows; the rest is left untranslated", id.c_str(),
                 kMaxEmbeddedRows);
    return text;
}

std::string Language::lookup(const std::string& id, int depth, int& budget) {
    // With the depth used up the text comes back unchanged, markers included; this also ends rows
    // that refer to themselves.
    if (depth < 1) return id;
    if (currentIndex >= 0) {
        auto row = rows.find(id);
        if (row != rows.end()) return translation(id, row->second, depth, budget);
    }
    // An unknown identifier is taken as literal text, whose "#" pairs are still expanded.
    return embedded(id, depth, budget);
}

std::string Language::translation(const std::string& id, const std::vector<std::string>& row, int depth,
                                  int& budget) {
    const size_t column = static_cast<size_t>(currentIndex);
    // The cell's text is itself looked up as an identifier, one level deeper. If row A holds "B"
    // and row B holds "Hello", A at depth 10 asks for B at 9 and then "Hello" at 8, which has no
    // row and is returned. An empty cell counts as present and gives no fallback.
    if (column < row.size()) return lookup(xmlLoader::macros::parse(row[column]), depth - 1, budget);

    // A row shorter than the header: the default language's text, else the identifier.
    const int fallback = getLanguageIndex(defaultLanguage);
    const bool haveFallback = fallback >= 0 && static_cast<size_t>(fallback) < row.size();
    if (reportedShortRows.insert(id).second) {
        const std::string instead = haveFallback ? "the default language [" + defaultLanguage + "]" : "the identifier";
        bw::logf("Language: row [%s] has no text for [%s]; using %s", id.c_str(), currentLanguage.c_str(),
                 instead.c_str());
    }
    if (haveFallback) return lookup(xmlLoader::macros::parse(row[static_cast<size_t>(fallback)]), depth - 1, budget);
    // Calling lookup here would find the same row at the same depth and never end, so the
    // identifier goes straight to expansion.
    return embedded(id, depth, budget);
}

// Expands pairs from left to right: "Cost #gold# now" looks up "gold" and puts its text between
// the two outer parts. Inserted text goes to `result` and is not scanned again at this level. A
// lone "#" stays as it is. At depth 1 the inner identifier returns untranslated, but its markers
// are gone.
std::string Language::embedded(const std::string& text, int depth, int& budget) {
    std::string result;
    std::string rest = text;
    for (;;) {
        const size_t open = rest.find('#');
        if (open == std::string::npos) break;
        const size_t close = rest.find('#', open + 1);
        if (close == std::string::npos) break;
        // Tested only once a complete pair is found, so a text with exactly the permitted number
        // of embeddings is not reported. Enclosing calls see the spent countdown too and leave
        // their remaining pairs alone.
        if (budget <= 0) {
            budget = -1;  // spent: the caller says so once
            break;
        }
        --budget;
        result += rest.substr(0, open);
        result += lookup(rest.substr(open + 1, close - open - 1), depth - 1, budget);
        rest.erase(0, close + 1);
    }
    return result + rest;
}
