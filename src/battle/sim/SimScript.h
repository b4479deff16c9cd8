#pragma once
// The player's part of a simulated battle: one action per line, "TIME ACTION ARGS",
// with "#" starting a comment. Actions: "wave" (press the next wave icon on the first
// frame it shows, earning what it pays), "build PLACE TOWER", "upgrade PLACE",
// "sell PLACE", "dig PLACE", "hero X Y" (send the hero, which every battle has at the
// level's base point, to that map point); PLACE is the index of a tower place in the
// level file's order. A script with "wave" actions calls the first wave too.
#include <optional>
#include <string>
#include <vector>

struct SimAction {
    enum Kind { wave, build, upgrade, sell, dig, hero };
    double time = 0;  // seconds of battle time
    Kind kind = wave;
    int place = -1;
    std::string tower;  // build only
    double x = 0, y = 0;  // hero only: the map point
    int line = 0;       // in the script, for messages

    // The action as it would be written ("build 3 arrow").
    std::string text() const;
};

struct SimScript {
    std::vector<SimAction> actions;  // by time; equal times keep the file's order
};

// The script, or none with `error` naming the first bad line and what is wrong with it.
std::optional<SimScript> parseSimScript(const std::string& text, std::string& error);
// Every line that parses, and one message in `errors` for each line that does not (for
// the content checker, which reports them all).
SimScript parseSimScriptLines(const std::string& text, std::vector<std::string>& errors);

// Scripts are written by hand or recorded from one battle: a few kilobytes. Anything far
// larger is not a script, and reading it whole could exhaust memory.
constexpr long long kMaxSimScriptBytes = 1 << 20;

// The script in the file at `path`, or none with `error` naming the path and the cause:
// not a regular file (a folder, a device, a pipe), larger than kMaxSimScriptBytes, not
// text (a NUL byte), unreadable, or a line that does not parse.
std::optional<SimScript> readSimScriptFile(const std::string& path, std::string& error);
