#pragma once
// What the desktop's command line starts besides the title: the package opened without
// the start-up sequence (tools, tests and benchmarks), the map or a level's battle
// directly, a simulator script's battle shown on the battle screen, and a battle played
// by the autopilot through taps.
#include <string>

#include "battle/GameMode.h"

namespace desktop {

struct GameOptions {
    std::string package;     // the game package (ini/, lang/, images …)
    std::string generated;   // pictures drawn at build time (map and unit pictures)
};

// Sets the search paths, opens the save, loads the language tables (the saved language,
// else the device's, else the table's default) and registers the game's types.
bool bootGame(const GameOptions& options);
// Scene changes between the screens. A battle is the game's battle screen, built from
// its descriptions.
void showMap();
void showBattle(int levelIndex, GameMode mode);
// A battle whose orders come from a simulator script (FILE), played on the battle screen
// from the simulator's seed on the simulator's frames (ScreenDemo); stepped at the
// simulator's frame time it is the simulated battle. False when it cannot be read.
bool showDemoBattle(int levelIndex, GameMode mode, const std::string& scriptPath);
// The battle played through taps on the screen's own nodes, carrying out the script's
// orders as a player would (at 2x speed, tapped on the screen, when `fast`); false when
// the script cannot be read.
bool showPilotedBattle(int levelIndex, GameMode mode, const std::string& scriptPath, bool fast);

}  // namespace desktop
