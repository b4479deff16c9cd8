#include "lint/UnitChecker.h"

#include <filesystem>

#include <pugixml.hpp>

#include "lint/TowerUnlocks.h"
#include "battle/Bullet.h"
#include "battle/Hero.h"
#include "battle/Unit.h"
#include "battle/UnitDescriptionCheck.h"
#include "battle/UnitWithFadeEffects.h"
#include "scenes/BuildReport.h"
#include "scenes/xmlLoader.h"

namespace lint {

namespace {

constexpr const char* kUnitFolder = "ini/units/";
constexpr const char* kUnitPictures = "images/units/";
constexpr const char* kUnitFrames = "images::gamescene/units/";
constexpr const char* kTowerCatalogue = "ini/towers.xml";

class Collector : public xmlLoader::ProblemSink {
public:
    Collector(Report& report, bool picturesExpected) : _report(report), _picturesExpected(picturesExpected) {}
    void report(const xmlLoader::Problem& p) override {
        // Unit artwork is built from the art, not shipped in the package: without its folder
        // or the built atlas a missing unit picture (a skin or an animation's frame) is
        // expected, not a fault.
        if (!_picturesExpected && (p.message.rfind(std::string("missing image [") + kUnitPictures, 0) == 0 ||
                                   p.message.find(std::string("missing image [") + kUnitFrames) != std::string::npos))
            return;
        _report.add({p.file, p.path, p.message});
    }

private:
    Report& _report;
    bool _picturesExpected;
};

}  // namespace

int UnitChecker::claim(const Package&, const std::string& file) const {
    return file.rfind(kUnitFolder, 0) == 0 || file == kTowerCatalogue ? 10 : -1;
}

void UnitChecker::check(const Package& package, const std::string& file, Report& report) {
    if (file == kTowerCatalogue) {
        for (const UnitDescriptionIssue& issue : checkTowerCatalogue(package.root()))
            report.add({issue.file, "", issue.message});
        checkTowerUnlocks(file, report);
        return;
    }
    xmlLoader::XmlDoc doc = xmlLoader::getDoc(file);
    const pugi::xml_node root = doc->document_element();
    if (!root) {
        report.add({file, "", "damaged unit description"});
        return;
    }
    for (const UnitDescriptionIssue& issue : checkUnitDescription(root, file))
        report.add({issue.file, "", issue.message});

    std::error_code error;
    const bool picturesExpected =
        !package.atlases.empty() || std::filesystem::is_directory(std::filesystem::path(package.root()) / kUnitPictures, error);
    Collector collector(report, picturesExpected);
    xmlLoader::ProblemScope scope(&collector);
    // Creeps and projectiles are built as the battle builds them (a projectile without a
    // shooter: only its description is of interest here).
    const std::string type = root.attribute("unittype").as_string();
    IntrusivePtr<Unit> unit;
    if (type == "creep") {
        unit = UnitWithFadeEffects::create("", file);
    } else if (type == "hero") {
        unit = Hero::create("", file);
    } else if (type == "bullet") {
        IntrusivePtr<Bullet> bullet = make_intrusive<Bullet>();
        if (bullet->init("", file)) unit = bullet;
    } else {
        unit = Unit::create("", file);
    }
    if (!unit) report.add({file, "", "the unit cannot be built"});
}

}  // namespace lint
