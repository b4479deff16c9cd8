#pragma once
// One kind of content check, and the registry of all of them. Each file of a package is
// checked by the checker that claims it most strongly, so a later, more specific checker
// (units, levels, catalogues) takes its files over from the general description check.
#include <memory>
#include <string>
#include <vector>

#include "lint/LintReport.h"
#include "lint/Package.h"

namespace lint {

class Checker {
public:
    virtual ~Checker() = default;
    virtual std::string name() const = 0;
    // How strongly this checker wants the file; negative: not at all.
    virtual int claim(const Package& package, const std::string& file) const = 0;
    virtual void check(const Package& package, const std::string& file, Report& report) = 0;
};

class CheckerRegistry {
public:
    void add(std::unique_ptr<Checker> checker);
    const std::vector<std::unique_ptr<Checker>>& checkers() const { return _checkers; }
    // The strongest claimant (the earliest added on a tie), or null.
    Checker* claimant(const Package& package, const std::string& file) const;

private:
    std::vector<std::unique_ptr<Checker>> _checkers;
};

// Every checker the game has; new content kinds add theirs here.
void registerBuiltinCheckers(CheckerRegistry& registry);

struct Summary {
    size_t checked = 0;  // files some checker took
    size_t skipped = 0;  // files nobody claimed (value lists, catalogues without a checker)
    size_t withProblems = 0;
};

// Checks `files` (every content file when empty) within a PackageScope.
Summary checkPackage(const CheckerRegistry& registry, const Package& package, const std::vector<std::string>& files,
                     Report& report);

}  // namespace lint
