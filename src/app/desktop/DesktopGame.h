#pragma once
// The desktop front end: a title screen listing the campaign's levels, a battle screen
// that draws the board and takes the player's orders with the mouse, and the result.
// It drives the same board, units and save file as the simulator.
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
void showTitle();
void showBattle(int levelIndex, GameMode mode);
// A battle whose orders come from a simulator script (FILE), shown by the simpler screen
// that replays the simulator frame for frame; false when it cannot be read.
bool showDemoBattle(int levelIndex, GameMode mode, const std::string& scriptPath);

}  // namespace desktop
