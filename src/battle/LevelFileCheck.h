#pragma once
// Static checks of a level file, for the package lint tool and tests: the routes are
// numbered 0, 1, 2... without gaps and every lane has points, some tower place is open,
// the star thresholds rise from at least 1, every wave list sets its pre-delay and every
// creep a health rate, every creep finds a route of its layer, and every unit the level
// names can be built. Also every number is one (no NaN, infinity or garbage), no lane
// has a single point, excluded towers are in the catalogue, wave route indices name a
// route, and no size is over the content limits (battle/ContentLimits.h) — judged from
// the text before a wave is loaded. Hard mode is checked when the file has hard waves.
#include <string>
#include <vector>

struct LevelFileIssue {
    std::string where;  // element path inside the file; may be empty
    std::string message;
};

// Checks "ini/maps/…" `path` as read through the resource search paths. Units are built
// through the game's own loaders, so the game's types must be registered.
std::vector<LevelFileIssue> checkLevelFile(const std::string& path);
