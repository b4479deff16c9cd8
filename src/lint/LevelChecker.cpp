#include "lint/LevelChecker.h"

#include "lint/DecorationChecker.h"
#include "battle/LevelFileCheck.h"

namespace lint {

int LevelChecker::claim(const Package&, const std::string& file) const {
    static const std::string folder = "ini/maps/map";
    // Only the level files themselves; the folder also holds decoration animations.
    if (file.rfind(folder, 0) != 0 || file.find('/', folder.size()) != std::string::npos) return -1;
    return 10;
}

void LevelChecker::check(const Package& package, const std::string& file, Report& report) {
    for (const LevelFileIssue& issue : checkLevelFile(file)) report.add({file, issue.where, issue.message});
    checkLevelDecorations(package, file, report);
}

}  // namespace lint
