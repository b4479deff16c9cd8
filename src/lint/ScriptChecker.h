#pragma once
// The simulator's player scripts ("scripts/level<N>.txt", "scripts/level<N>_hard.txt"):
// lines that do not parse, and orders that can never be carried out whatever the gold —
// a place the level does not have, a tower kind the catalogue does not sell — so a typo
// shows here instead of as a refusal deep into a balance run.
#include <string>

#include "lint/Checker.h"

namespace lint {

class ScriptChecker : public Checker {
public:
    std::string name() const override { return "scripts"; }
    int claim(const Package& package, const std::string& file) const override;
    void check(const Package& package, const std::string& file, Report& report) override;

    // The level a script file plays, or -1 when the name follows no script pattern.
    static int levelOf(const std::string& file);
};

}  // namespace lint
