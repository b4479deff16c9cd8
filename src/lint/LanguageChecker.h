#pragma once
// The language tables ("lang/languages.xml", "lang/languages_ext.xml") and the language
// choice ("lang/lang.xml"): damaged files, a missing header row, rows without an
// identifier, repeated rows, rows with fewer texts than the header has languages (their
// lookups would run past the row), and a default, forced or aliased language the header
// does not have.
#include <string>

#include "lint/Checker.h"
#include "lang/Language.h"

namespace lint {

class LanguageChecker : public Checker {
public:
    static constexpr const char* kRowsFile = Language::kRowsPath;
    static constexpr const char* kExtraRowsFile = Language::kExtraRowsPath;
    static constexpr const char* kChoiceFile = Language::kChoicePath;

    std::string name() const override { return "languages"; }
    int claim(const Package& package, const std::string& file) const override;
    void check(const Package& package, const std::string& file, Report& report) override;
};

}  // namespace lint
