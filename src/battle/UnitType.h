#pragma once
// Unit kinds as the board compares them: the low byte tells the kind, the high byte the
// side (0x1.. the player's, 0x2.. the enemy's).
#include <string>

enum class UnitType : int {
    none = 0,
    base = 1,
    tower = 0x104,
    desant = 0x108,
    hero = 0x110,
    bullet = 0x120,
    creep = 0x202,
};

// "creep", "tower", "desant", "hero", "bullet", "base"; anything else is none.
UnitType strToUnitType(const std::string& text);
const char* unitTypeToStr(UnitType type);
