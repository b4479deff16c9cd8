#pragma once
// Level files ("ini/maps/map<N>.xml" and their "_d" twins): routes, tower places, star
// thresholds, waves and the units they name (see battle/LevelFileCheck.h).
#include "lint/Checker.h"

namespace lint {

class LevelChecker : public Checker {
public:
    std::string name() const override { return "levels"; }
    // Stronger than the general description check, which cannot read level files.
    int claim(const Package& package, const std::string& file) const override;
    void check(const Package& package, const std::string& file, Report& report) override;
};

}  // namespace lint
