#pragma once
// The values the battle accepts from the balance database ("ini/database.xml"). A creep
// with NaN health cannot be killed and one with velocity 0 never reaches the end of its
// route, so either would keep a battle from ending: such a value is refused where it is
// read (the unit keeps its description's value, an item is not dropped) and reported by
// the content checker.
#include <string>

#include "storage/DataBase.h"

// The creep table; its other fields map creep names to rows.
constexpr const char* kCreepBalanceTable = "creeps";

// What is wrong with value `text` of `field` in table `section` ("is not a number",
// "is not above 0", ...); empty when the battle accepts it.
std::string balanceValueProblem(const std::string& section, const std::string& field, const std::string& text);

// True when value `index` of `section`/`field` exists and is accepted; a refused value
// logs one line naming it (once per table).
bool balanceValueUsable(const DataBase& base, const std::string& section, const std::string& field, int index);
