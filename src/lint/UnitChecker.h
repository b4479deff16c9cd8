#pragma once
// Unit descriptions ("ini/units/…xml"): the machine leads every state into death and out
// of it, tower level files carry their kind and level, projectiles take no targets, and
// the unit builds through the game's own unit loader. Also the tower catalogue
// ("ini/towers.xml"): every priced level has its description.
#include "lint/Checker.h"

namespace lint {

class UnitChecker : public Checker {
public:
    std::string name() const override { return "units"; }
    // Stronger than the general description check, which cannot read unit files.
    int claim(const Package& package, const std::string& file) const override;
    void check(const Package& package, const std::string& file, Report& report) override;
};

}  // namespace lint
