/*
 * Decides whether a text from the balance tables is fit for battle use. A field is first matched
 * to a rule giving its number type and range, then its text is checked for form and only
 * afterwards converted and compared with the bounds. The outcome is a phrase describing the
 * problem, or an empty string for acceptance, which balanceValueUsable turns into a yes or no with
 * a log line.
 */
#include "battle/BalanceRules.h"


#include "battle/ContentLimits.h"
#include "battle/XmlAttributes.h"
#include "core/Convert.h"
#include "engine/Log.h"

namespace {

// One accepted range. The upper bound is inclusive; the lower one is inclusive unless
// leastExcluded is set, so health 0 is refused while armor 0 passes.
struct Rule {
    const char* field;
    bool integer;
    float least;          // smallest accepted value...
    bool leastExcluded;   // ...or the bound itself is refused
    float most;           // largest accepted value
};

// Just under the largest float, so ordinary values pass but infinity still compares above it.
constexpr float kNoTop = 3.0e38f;

// Creep columns (table "creeps").
constexpr Rule kCreepRules[] = {
    {"health", false, 0, true, kNoTop},      {"armor", false, 0, false, kNoTop},
    {"electroResist", false, 0, false, kNoTop}, {"velocity", false, 0, true, kNoTop},
    {"lifecost", true, 0, false, kNoTop},
};

// Tower tables (named after the tower) and item tables (named after the item).
constexpr Rule kOtherRules[] = {
    {"fightdelay", false, 0, true, kNoTop},
    {"charge_volume", true, 0, false, kNoTop},
    {"charging", false, 0, false, kNoTop},
    {"radius", false, 0, false, kNoTop},
    {"damage", false, 0, false, kNoTop},
    {"electroRate", false, 0, false, kNoTop},
    {"electroTime", false, 0, false, kNoTop},
    {"iceRate", false, 0, false, kNoTop},
    {"iceTime", false, 0, false, kNoTop},
    {"fireRate", false, 0, false, kNoTop},
    {"fireTime", false, 0, false, kNoTop},
    {"velocityRate", false, 0, false, kNoTop},
    {"velocityTime", false, 0, false, kNoTop},
    {"maxlevel", true, 0, false, kNoTop},  // 0 reads row 0
    {"count", true, 0, false, static_cast<float>(contentLimits::kMaxUnitsPerEvent)},  // 0: never dropped
    {"radiusforcreate", false, 0, false, kNoTop},
    {"interval", false, 0, false, kNoTop},
    {"velocityrate", false, 0, false, kNoTop},
    {"velocitytime", false, 0, false, kNoTop},
    {"firerate", false, 0, false, kNoTop},
    {"firetime", false, 0, false, kNoTop},
    {"cooldown", false, 0, false, kNoTop},
};

// Finds the rule for a field, or null when only the number format matters. The returned pointers
// refer to static storage and stay valid.
const Rule* findRule(const std::string& section, const std::string& field) {
    if (section == kCreepBalanceTable) {
        for (const Rule& rule : kCreepRules)
            if (field == rule.field) return &rule;
        // Any other creep field names a creep's row.
        static const Rule row{"", true, 0, false, kNoTop};
        // Row numbers must be whole and not negative. This return also keeps creep fields away
        // from the price test below, so a creep name starting with "cost" is still a row.
        return &row;
    }
    // Exact names are tried before the price prefix.
    for (const Rule& rule : kOtherRules)
        if (field == rule.field) return &rule;
    // "cost", "cost5", "cost10"...: prices.
    if (field.rfind("cost", 0) == 0) {
        // The prefix must stand at the start: "cost5" matches, "lifecost" does not.
        static const Rule price{"cost", true, 0, false, kNoTop};
        return &price;
    }
    return nullptr;
}

// Prints a whole bound without decimals, so 0 reads "0" rather than "0.000000".
std::string bound(float value) {
    const int whole = static_cast<int>(value);
    return static_cast<float>(whole) == value ? std::to_string(whole) : std::to_string(value);
}

}  // namespace

std::string balanceValueProblem(const std::string& section, const std::string& field, const std::string& text) {
    // May be null, so both the integer flag and the range checks have to allow for a field with no
    // rule.
    const Rule* rule = findRule(section, field);
    const bool integer = rule && rule->integer;
    // Random ranges are for descriptions; a balance value is one number.
    if (integer ? !isIntegerText(text.c_str()) : (!isNumberText(text.c_str()) || text.find("..") != std::string::npos))
        return integer ? "is not a whole number" : "is not a number";
    if (!rule) return std::string();
    // Conversion comes after the format check, so malformed text never reaches it.
    const float value = integer ? static_cast<float>(strToInt(text)) : strToFloat(text);
    // Written as a negated comparison so that NaN, which is not above anything, is refused too.
    if (rule->leastExcluded && !(value > rule->least)) return "is not above " + bound(rule->least);
    if (!rule->leastExcluded && value < rule->least) return "is below " + bound(rule->least);
    if (value > rule->most) return "is above the limit of " + bound(rule->most);
    return std::string();
}

bool balanceValueUsable(const DataBase& base, const std::string& section, const std::string& field, int index) {
    // A missing value is unusable but not logged, since absence is not a wrong value.
    if (!base.isExist(section, field, index)) return false;
    const std::string text = base.get<std::string>(section, field, index);
    const std::string problem = balanceValueProblem(section, field, text);
    if (problem.empty()) return true;
    // The index is part of the key, so rows 2 and 3 of one field are reported separately. Only the
    // logging is limited; a repeated query still returns false.
    if (base.firstReport(section + "/" + field + "/" + std::to_string(index)))
        bw::logf("DataBase: value [%s] of [%s/%s/%d] %s, not used", text.c_str(), section.c_str(), field.c_str(),
                 index, problem.c_str());
    return false;
}
