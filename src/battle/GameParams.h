#pragma once
// Battle-wide tuning values from "ini/gameparams.xml": the root's first element holds
// elements with "name" and "value" attributes.
#include <string>

struct GameParams {
    static constexpr const char* kPath = "ini/gameparams.xml";

    // Gold for starting a wave at once; 0 (no early-start bonus) when not given.
    int maxScoreForStartWave = 0;

    // Missing file or entries leave the defaults (the missing file is logged).
    static GameParams load(const std::string& path = kPath);
};
