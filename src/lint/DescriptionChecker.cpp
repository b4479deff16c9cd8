/*
 * Claims descriptions under ini/, builds each through buildAsItsOwnerWould and filters the
 * builder's complaints before they reach the report. check first makes sure the file has a root
 * element and explains a damaged one; only then does it open a ProblemScope, which leads the
 * build's problems into the Collector. The cycle texts and the template list live in the checker
 * and carry over from one file to the next.
 */
#include "lint/DescriptionChecker.h"

#include <filesystem>

#include <pugixml.hpp>

#include "lint/ContractOwner.h"
#include "core/Macros.h"
#include "scenes/BuildReport.h"
#include "scenes/xmlLoader.h"

namespace lint {

namespace {

// The battle screen's pictures are drawn at build time until the package ships them.
constexpr const char* kBattleScreenPictures = "images/gamescene/";

// A picture the build draws from the package's own source ("images/x.png" from
// "art/images/x.svg") is part of the package, though not yet on disk.
bool drawnAtBuildTime(const Package& package, const std::string& message) {
    static const std::string prefix = "missing image [";
    // The prefix match comes first and proves the message is not empty, which back() needs.
    if (message.rfind(prefix, 0) != 0 || message.back() != ']') return false;
    const std::string name = message.substr(prefix.size(), message.size() - prefix.size() - 1);
    // Requires at least one character before the extension, so cutting four off the end cannot
    // underflow.
    if (name.size() <= 4 || name.compare(name.size() - 4, 4, ".png") != 0) return false;
    return !package.fullPath("art/" + name.substr(0, name.size() - 4) + ".svg").empty();
}

constexpr const char* kUnknownCallback = "unknown callback [";

class Collector : public xmlLoader::ProblemSink {
public:
    Collector(const Package& package, Report& report, std::set<std::string>& cycles, bool screenPicturesExpected,
              std::string ownCallbacksUnjudged)
        : _package(package),
          _report(report),
          _cycles(cycles),
          _screenPicturesExpected(screenPicturesExpected),
          _ownCallbacksUnjudged(std::move(ownCallbacksUnjudged)) {}
    void report(const xmlLoader::Problem& p) override {
        // insert both tests and records: the first report of a loop goes on to the checks below,
        // later ones with the same text end here.
        if (p.message.rfind("template cycle", 0) == 0 && !_cycles.insert(p.message).second) return;
        // An empty name switches this filter off; otherwise it drops only problems located in the
        // template itself, not those in other files.
        if (!_ownCallbacksUnjudged.empty() && p.file == _ownCallbacksUnjudged &&
            p.message.rfind(kUnknownCallback, 0) == 0)
            return;
        if (!_screenPicturesExpected && p.message.rfind(std::string("missing image [") + kBattleScreenPictures, 0) == 0)
            return;
        if (drawnAtBuildTime(_package, p.message)) return;
        _report.add({p.file, p.path, p.message});
    }

private:
    const Package& _package;
    Report& _report;
    std::set<std::string>& _cycles;
    bool _screenPicturesExpected;
    std::string _ownCallbacksUnjudged;  // a template checked on its own
};

void collectTemplates(const pugi::xml_node& element, std::set<std::string>& out) {
    // Macros are expanded before the name is stored, so the macro table has to be filled before
    // the first scan.
    const std::string templ = xmlLoader::macros::parse(element.attribute("template").as_string());
    if (!templ.empty()) out.insert(templ);
    for (pugi::xml_node child : element.children())
        if (child.type() == pugi::node_element) collectTemplates(child, out);
}

bool rootIsNode(const pugi::xml_node& root) { return root.attribute("type") || root.attribute("template"); }

}  // namespace

int DescriptionChecker::claim(const Package&, const std::string& file) const {
    if (file.rfind("ini/", 0) != 0) return -1;
    xmlLoader::XmlDoc doc = xmlLoader::getDoc(file);
    pugi::xml_node root = doc->document_element();
    // A file that does not parse is somebody's damaged content: report it here.
    if (!root) return 0;
    return rootIsNode(root) ? 0 : -1;
}

void DescriptionChecker::check(const Package& package, const std::string& file, Report& report) {
    if (!xmlLoader::getDoc(file)->document_element()) {
        const std::string full = package.fullPath(file);
        // The reason and the offset come from a parse result, so the file is parsed again here,
        // straight from disk.
        pugi::xml_document doc;
        pugi::xml_parse_result result = full.empty() ? pugi::xml_parse_result() : doc.load_file(full.c_str());
        std::string why = full.empty() ? "unreadable" : result ? "no top-level element" : result.description();
        if (!full.empty() && !result) why += " at offset " + std::to_string(result.offset);
        report.add({file, "", "damaged description: " + why});
        return;
    }
    std::error_code error;
    const bool screenPicturesExpected =
        std::filesystem::is_directory(std::filesystem::path(package.root()) / kBattleScreenPictures, error);
    // Only a template passes its own name here; for other files the empty string keeps unknown
    // callbacks reported.
    Collector collector(package, report, _cycles, screenPicturesExpected,
                        templates(package).count(file) ? file : std::string());
    xmlLoader::ProblemScope scope(&collector);
    buildAsItsOwnerWould(file);
}

const std::set<std::string>& DescriptionChecker::templates(const Package& package) {
    // The flag, not the set's size, marks the scan as done, so a package without templates is not
    // scanned again for each file. The result belongs to the first package seen.
    if (_templatesFound) return _templates;
    _templatesFound = true;
    for (const std::string& file : package.contentFiles()) {
        if (file.rfind("ini/", 0) != 0) continue;
        xmlLoader::XmlDoc doc = xmlLoader::getDoc(file);
        if (pugi::xml_node root = doc->document_element()) collectTemplates(root, _templates);
    }
    return _templates;
}

}  // namespace lint
