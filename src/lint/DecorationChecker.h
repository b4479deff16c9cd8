#pragma once
// Decoration descriptions ("ini/maps/animations/…xml"), built into a real decoration as
// the battle screen builds them, and the decorations a level file places: each names a
// description of that folder (a kind without one would be an invisible marker).
#include "lint/Checker.h"

namespace lint {

class DecorationChecker : public Checker {
public:
    static constexpr const char* kFolder = "ini/maps/animations/";

    std::string name() const override { return "decorations"; }
    // Stronger than the general description check: a decoration file's root needs no type.
    int claim(const Package& package, const std::string& file) const override;
    void check(const Package& package, const std::string& file, Report& report) override;
};

// The level file's part: its "decorations" element (the level check calls it).
void checkLevelDecorations(const Package& package, const std::string& levelFile, Report& report);

}  // namespace lint
