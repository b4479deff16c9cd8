/*
 * Checks the text tables and the language choice against one list of language codes, the one in
 * the id row. check parses the file and hands it to checkRows or checkChoice; both ask
 * packageHeader for the codes, which reads the tables again on its own, so a file is judged by the
 * package's header and not just by its own content. In a row the first child element is the
 * identifier and the further ones are the texts, one per code.
 */
#include "lint/LanguageChecker.h"

#include <algorithm>
#include <set>

#include <pugixml.hpp>

namespace lint {

namespace {

using Codes = std::vector<std::string>;

// The game reads these files element by element and ignores everything else.
pugi::xml_node firstElement(pugi::xml_node parent) {
    for (pugi::xml_node child : parent.children())
        if (child.type() == pugi::node_element) return child;
    return {};
}

pugi::xml_node nextElement(pugi::xml_node node) {
    for (node = node.next_sibling(); node; node = node.next_sibling())
        if (node.type() == pugi::node_element) return node;
    return {};
}

// "/texts/row[3]": the element's place among its parent's elements of the same name.
std::string elementPath(pugi::xml_node node) {
    // Counts the earlier siblings of the same name: a row with two rows before it gets 1 + 2 = 3.
    // Only the parent's name is put in front, which is the full path for children of the root.
    size_t place = 1;
    for (pugi::xml_node before = node.previous_sibling(node.name()); before;
         before = before.previous_sibling(node.name()))
        ++place;
    return "/" + std::string(node.parent().name()) + "/" + node.name() + "[" + std::to_string(place) + "]";
}

std::string joined(const Codes& codes) {
    std::string text;
    for (const std::string& code : codes) text += (text.empty() ? "" : ",") + code;
    return text;
}

// Parses a package file; when `report` is given, a file that cannot be used is reported.
bool readFile(const Package& package, const std::string& file, pugi::xml_document& doc, Report* report) {
    const std::string full = package.fullPath(file);
    // An absent file returns false without a report, even when one is given; check adds that
    // problem itself.
    if (full.empty()) return false;
    const pugi::xml_parse_result parsed = doc.load_file(full.c_str());
    std::string why;
    if (!parsed) why = std::string(parsed.description()) + " at offset " + std::to_string(parsed.offset);
    else if (!doc.document_element()) why = "no top-level element";
    if (why.empty()) return true;
    if (report) report->add({file, "", "damaged language file: " + why});
    return false;
}

// The codes of a rows document's "id" row; false when it has none.
bool headerOf(const pugi::xml_document& doc, Codes& codes) {
    for (pugi::xml_node row = firstElement(doc.document_element()); row; row = nextElement(row)) {
        // The first child element is the key whatever its name; an empty row has none and is
        // passed over.
        pugi::xml_node key = firstElement(row);
        if (!key || std::string(key.text().get()) != "id") continue;
        // The list is touched only once the row is found, so a failed search leaves it as it was.
        // A row of id, en, de gives en and de.
        codes.clear();
        for (pugi::xml_node value = nextElement(key); value; value = nextElement(value))
            codes.emplace_back(value.text().get());
        return true;
    }
    return false;
}

// The header the game ends up with: the later file's "id" row replaces the earlier one.
bool packageHeader(const Package& package, Codes& codes) {
    // Goes on to the next file when one is absent, damaged or without an id row. No report is
    // passed, as damage to a table is reported when that table is checked.
    for (const char* file : {LanguageChecker::kExtraRowsFile, LanguageChecker::kRowsFile}) {
        pugi::xml_document doc;
        if (readFile(package, file, doc, nullptr) && headerOf(doc, codes)) return true;
    }
    return false;
}

bool known(const Codes& codes, const std::string& code) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

void checkRows(const Package& package, const std::string& file, const pugi::xml_document& doc, Report& report) {
    Codes codes;
    const bool haveHeader = packageHeader(package, codes);
    // Reported for the main table alone, so that a package with both tables shows the problem
    // once.
    if (!haveHeader && file == LanguageChecker::kRowsFile)
        report.add({file, "", "no header row [id]: the tables name no languages"});
    std::set<std::string> seen;
    for (pugi::xml_node row = firstElement(doc.document_element()); row; row = nextElement(row)) {
        pugi::xml_node key = firstElement(row);
        const std::string id = key ? key.text().get() : "";
        if (id.empty()) {
            report.add({file, elementPath(row), "row without identifier"});
            continue;
        }
        // A repeat is reported but not skipped, so its text count is still checked.
        if (!seen.insert(id).second) {
            report.add({file, elementPath(row), "row [" + id + "] repeats an earlier row; only the last one counts"});
        }
        if (!haveHeader || id == "id") continue;
        size_t texts = 0;
        for (pugi::xml_node value = nextElement(key); value; value = nextElement(value)) ++texts;
        // Only too few texts are reported; extra ones pass. With the codes en, de, fr, a row of an
        // identifier and two texts gives 2 < 3.
        if (texts < codes.size()) {
            report.add({file, elementPath(row), "row [" + id + "] has " + std::to_string(texts) + " text(s) for " +
                                                    std::to_string(codes.size()) + " language(s) [" + joined(codes) +
                                                    "]"});
        }
    }
}

void checkChoice(const Package& package, const std::string& file, const pugi::xml_document& doc, Report& report) {
    Codes codes;
    if (!packageHeader(package, codes)) return;  // the rows file's own problem
    const pugi::xml_node root = doc.document_element();
    const std::string tables = " is not in the tables [" + joined(codes) + "]";
    // Without a default attribute en is assumed, and it has to be in the tables as well.
    const std::string fallback = root.attribute("default").as_string("en");
    if (!known(codes, fallback)) report.add({file, "", "default language [" + fallback + "]" + tables});
    const std::string forced = root.attribute("force").as_string("");
    if (!forced.empty() && !known(codes, forced)) report.add({file, "", "forced language [" + forced + "]" + tables});
    for (pugi::xml_node alias = firstElement(root); alias; alias = nextElement(alias)) {
        // The first attribute holds the whole alias: its name is the alias, its value the code.
        // One named pt with the value es needs es among the codes.
        const pugi::xml_attribute mapping = alias.first_attribute();
        if (!mapping) {
            report.add({file, elementPath(alias), "alias without attribute"});
        } else if (!known(codes, mapping.value())) {
            report.add({file, elementPath(alias), "alias [" + std::string(mapping.name()) + "] maps to [" +
                                                      mapping.value() + "], which" + tables});
        }
    }
}

}  // namespace

int LanguageChecker::claim(const Package&, const std::string& file) const {
    return file == kRowsFile || file == kExtraRowsFile || file == kChoiceFile ? 10 : -1;
}

void LanguageChecker::check(const Package& package, const std::string& file, Report& report) {
    pugi::xml_document doc;
    if (!readFile(package, file, doc, &report)) {
        if (package.fullPath(file).empty()) report.add({file, "", "damaged language file: unreadable"});
        return;
    }
    if (file == kChoiceFile) checkChoice(package, file, doc, report);
    else checkRows(package, file, doc, report);
}

}  // namespace lint
