#pragma once
// The unit kinds a player has met: each kind's info icon shows once ("showunitinfo_" +
// name), and "createdunits" lists every kind met, in the order met, for the unit
// encyclopaedia.
#include <string>
#include <vector>

namespace metUnits {

// Whether the kind's info icon has been shown already.
bool isMet(const std::string& name);
// Sets the flag and appends the name to the list (once). A name that is empty or holds a
// comma would break the list: refused with a log line.
void remember(const std::string& name);
// The kinds met, in the order met; empty pieces of a damaged list are skipped.
std::vector<std::string> list();

}  // namespace metUnits
