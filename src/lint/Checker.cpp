/*
 * Hands each file to a single checker and tallies the outcome. The registry owns the checkers and
 * picks one by comparing their claims; checkPackage runs the winner and reads the shared report to
 * see which files had problems.
 */
#include "lint/Checker.h"

#include <set>

#include "lint/DatabaseChecker.h"
#include "lint/DecorationChecker.h"
#include "lint/DescriptionChecker.h"
#include "lint/LanguageChecker.h"
#include "lint/ScriptChecker.h"
#include "lint/LevelChecker.h"
#include "lint/UnitChecker.h"

namespace lint {

void CheckerRegistry::add(std::unique_ptr<Checker> checker) {
    // Null is dropped here because claimant calls each stored checker without testing it.
    if (checker) _checkers.push_back(std::move(checker));
}

Checker* CheckerRegistry::claimant(const Package& package, const std::string& file) const {
    Checker* best = nullptr;
    // Starting at -1 keeps negative claims from winning, and the strict comparison keeps the
    // earlier checker on a tie: claims of 0, 10 and 10 select the second.
    int strongest = -1;
    for (const auto& checker : _checkers) {
        const int claim = checker->claim(package, file);
        if (claim > strongest) {
            strongest = claim;
            best = checker.get();
        }
    }
    return best;
}

void registerBuiltinCheckers(CheckerRegistry& registry) {
    registry.add(std::make_unique<DescriptionChecker>());
    registry.add(std::make_unique<UnitChecker>());
    registry.add(std::make_unique<LevelChecker>());
    registry.add(std::make_unique<LanguageChecker>());
    registry.add(std::make_unique<ScriptChecker>());
    registry.add(std::make_unique<DatabaseChecker>());
    registry.add(std::make_unique<DecorationChecker>());
}

Summary checkPackage(const CheckerRegistry& registry, const Package& package, const std::vector<std::string>& named,
                     Report& report) {
    PackageScope scope(package);
    const std::vector<std::string> files = named.empty() ? package.contentFiles() : named;
    Summary summary;
    std::set<std::string> troubled;
    for (const auto& file : files) {
        Checker* checker = registry.claimant(package, file);
        if (!checker) {
            ++summary.skipped;
            continue;
        }
        ++summary.checked;
        // The report may already hold problems from before, so only those added by this check are
        // examined. They are counted by the file they name, once per file, which need not be the
        // file being checked.
        const size_t before = report.problems().size();
        checker->check(package, file, report);
        for (size_t i = before; i < report.problems().size(); ++i) troubled.insert(report.problems()[i].file);
    }
    summary.withProblems = troubled.size();
    return summary;
}

}  // namespace lint
