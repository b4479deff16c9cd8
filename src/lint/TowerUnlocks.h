#pragma once
// The tower catalogue ("ini/towers.xml") against the campaign: a tower kind that no
// level lets the player build is reported. A kind is buildable on level index i when
// its "minlevel" is at most i (i levels passed before) and the level does not exclude
// it, in normal or hard mode. The unit check runs it with the catalogue's other checks.
#include <string>

#include "lint/LintReport.h"

namespace lint {

void checkTowerUnlocks(const std::string& catalogue, Report& report);

}  // namespace lint
