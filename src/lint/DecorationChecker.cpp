/*
 * Builds a decoration description into a real Decoration and copies what the loader complains of
 * into the report. The finished object is dropped; only the problems raised while it loads matter.
 * A free function looks from the other side: it takes the kinds a level places and asks the
 * package for each one's description.
 */
#include "lint/DecorationChecker.h"

#include <pugixml.hpp>

#include "battlescreen/Decoration.h"
#include "scenes/BuildReport.h"
#include "scenes/xmlLoader.h"

namespace lint {

namespace {

class Collector : public xmlLoader::ProblemSink {
public:
    explicit Collector(Report& report) : _report(report) {}
    void report(const xmlLoader::Problem& p) override { _report.add({p.file, p.path, p.message}); }

private:
    Report& _report;
};

}  // namespace

int DecorationChecker::claim(const Package&, const std::string& file) const {
    // A match at position 0 is a prefix test, so subfolders of kFolder count too.
    return file.rfind(kFolder, 0) == 0 ? 5 : -1;
}

void DecorationChecker::check(const Package&, const std::string& file, Report& report) {
    xmlLoader::XmlDoc doc = xmlLoader::getDoc(file);
    const pugi::xml_node description = Decoration::descriptionIn(*doc);
    if (!description) {
        report.add({file, "", doc->document_element() ? "no decoration element inside the root"
                                                       : "damaged description: unreadable"});
        return;
    }
    // Declared before the scope that points at it, so the collector outlives that scope.
    Collector collector(report);
    xmlLoader::ProblemScope scope(&collector);
    xmlLoader::FileScope current(file, pugi::xml_node());
    auto decoration = bw::make_intrusive<Decoration>();
    decoration->load(description);
}

void checkLevelDecorations(const Package& package, const std::string& levelFile, Report& report) {
    xmlLoader::XmlDoc doc = xmlLoader::getDoc(levelFile);
    // A level that did not parse has a null root, whose child list is empty, so nothing is
    // reported here.
    for (pugi::xml_node element : doc->document_element().child("decorations").children()) {
        if (element.type() != pugi::node_element) continue;
        // An element named tree asks for ini/maps/animations/tree.xml.
        const std::string path = std::string(DecorationChecker::kFolder) + element.name() + ".xml";
        if (package.fullPath(path).empty())
            report.add({levelFile, xmlLoader::elementPath(element),
                        "decoration [" + std::string(element.name()) + "] has no description [" + path + "]"});
    }
}

}  // namespace lint
