/*
 * Claims the balance database alone and walks it as sections, fields and split values, passing
 * each value to the battle's own rule and reporting whatever text comes back.
 */
#include "lint/DatabaseChecker.h"

#include "battle/BalanceRules.h"
#include "storage/DataBase.h"
#include "storage/DataDoc.h"

namespace lint {

int DatabaseChecker::claim(const Package&, const std::string& file) const { return file == kFile ? 10 : -1; }

void DatabaseChecker::check(const Package&, const std::string& file, Report& report) {
    // Read as the game reads it (a "dat/" twin first).
    XmlDocPointer doc = loadDoc("", file);
    // A failed load becomes a null node, so it and a document without a root element end in the
    // same report.
    const pugi::xml_node top = doc ? doc->document_element() : pugi::xml_node();
    if (!top) {
        report.add({file, "", "damaged balance database"});
        return;
    }
    for (pugi::xml_node section : top.children()) {
        if (section.type() != pugi::node_element) continue;
        for (pugi::xml_node field : section.children()) {
            if (field.type() != pugi::node_element) continue;
            const std::string where = std::string(section.name()) + "/" + field.name();
            const std::vector<std::string> values = DataBase::splitValues(field.child_value());
            // Positions count from 0: in a field holding three values, the last is reported as
            // value 2. One bad value does not stop the rest from being tested.
            for (size_t k = 0; k < values.size(); ++k) {
                const std::string problem = balanceValueProblem(section.name(), field.name(), values[k]);
                if (!problem.empty())
                    report.add({file, where, "value " + std::to_string(k) + " [" + values[k] + "] " + problem});
            }
        }
    }
}

}  // namespace lint
