/*
 * Maps game modes to text and back; parsing is case-sensitive, and any mode but hard prints as
 * "normal".
 */
#include "battle/GameMode.h"

bool strToGameMode(const std::string& text, GameMode& mode) {
    if (text == "normal") {
        mode = GameMode::normal;
        return true;
    }
    if (text == "hard") {
        mode = GameMode::hard;
        return true;
    }
    return false;
}

const char* gameModeToStr(GameMode mode) { return mode == GameMode::hard ? "hard" : "normal"; }
