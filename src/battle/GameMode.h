#pragma once
// The two ways a level can be played. The numeric values are stored in the save file
// ("mode_" keys), so they never change.
#include <string>

enum class GameMode : int { normal = 0, hard = 1 };

// "normal" or "hard"; false (and `mode` untouched) for anything else.
bool strToGameMode(const std::string& text, GameMode& mode);
const char* gameModeToStr(GameMode mode);
// The number the save file uses for the mode.
inline int gameModeIndex(GameMode mode) { return static_cast<int>(mode); }
