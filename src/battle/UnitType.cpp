/*
 * Converts unit kinds to text and back, using the same six names both ways. Unknown or empty text
 * becomes none, and none becomes an empty string, so it too survives the round trip.
 */
#include "battle/UnitType.h"

UnitType strToUnitType(const std::string& text) {
    // Matching is exact: "Creep" or "creep " gives none.
    if (text == "creep") return UnitType::creep;
    if (text == "tower") return UnitType::tower;
    if (text == "desant") return UnitType::desant;
    if (text == "hero") return UnitType::hero;
    if (text == "bullet") return UnitType::bullet;
    if (text == "base") return UnitType::base;
    return UnitType::none;
}

const char* unitTypeToStr(UnitType type) {
    switch (type) {
        case UnitType::creep: return "creep";
        case UnitType::tower: return "tower";
        case UnitType::desant: return "desant";
        case UnitType::hero: return "hero";
        case UnitType::bullet: return "bullet";
        case UnitType::base: return "base";
        case UnitType::none: break;
    }
    return "";
}
