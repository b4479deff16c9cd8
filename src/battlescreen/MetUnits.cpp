/*
 * Keeps a flag per unit kind and one comma-separated list of names in the user data, both written
 * by remember.
 */
#include "battlescreen/MetUnits.h"

#include <algorithm>

#include "core/Convert.h"
#include "engine/Log.h"
#include "storage/UserData.h"

namespace metUnits {

namespace {

constexpr const char* kListKey = "createdunits";

std::string flagKey(const std::string& name) { return "showunitinfo_" + name; }

}  // namespace

bool isMet(const std::string& name) { return UserData::shared().get<bool>(flagKey(name), false); }

void remember(const std::string& name) {
    if (name.empty() || name.find(',') != std::string::npos) {
        bw::logf("unit name [%s] cannot be kept in the list of met units", name.c_str());
        return;
    }
    UserData& data = UserData::shared();
    // Written before the duplicate check, so the flag is set even for a name already in the list.
    data.write(flagKey(name), true);
    const std::vector<std::string> met = list();
    if (std::find(met.begin(), met.end(), name) != met.end()) return;
    const std::string text = data.get_str(kListKey);
    // "orc,elf" plus "troll" gives "orc,elf,troll"; a text that is empty or already ends in a
    // comma gets none added.
    const bool needsComma = !text.empty() && text.back() != ',';
    data.write(kListKey, text + (needsComma ? "," : "") + name);
}

std::vector<std::string> list() {
    std::vector<std::string> pieces;
    split(pieces, UserData::shared().get_str(kListKey), ',');
    pieces.erase(std::remove(pieces.begin(), pieces.end(), std::string()), pieces.end());
    return pieces;
}

}  // namespace metUnits
