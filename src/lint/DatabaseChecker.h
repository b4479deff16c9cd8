#pragma once
// The balance database ("ini/database.xml"): a damaged file, and every value the battle
// would refuse (not a number, NaN or infinite, out of its range: health and velocity
// above 0, no negative armour, damage or time...), named with its table, field and
// position. See battle/BalanceRules.h.
#include "lint/Checker.h"

namespace lint {

class DatabaseChecker : public Checker {
public:
    static constexpr const char* kFile = "ini/database.xml";

    std::string name() const override { return "database"; }
    int claim(const Package& package, const std::string& file) const override;
    void check(const Package& package, const std::string& file, Report& report) override;
};

}  // namespace lint
