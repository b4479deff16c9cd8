#include "app/desktop/UiText.h"

#include <cctype>
#include <set>

#include "engine/Log.h"
#include "lang/Language.h"

namespace desktop::ui {

namespace {

// The battle's refusals (the player's and the economy's wording) and their rows.
struct RefusalRow {
    const char* reason;
    const char* id;
};
constexpr RefusalRow kRefusals[] = {
    {"unknown action", "battle_refused_unknown_action"},
    {"the level has ended", "battle_refused_level_ended"},
    {"no such place", "battle_refused_no_such_place"},
    {"no free place there", "battle_refused_no_free_place"},
    {"the place is closed", "battle_refused_place_closed"},
    {"tower excluded on this level", "battle_refused_tower_excluded"},
    {"unknown tower", "battle_refused_unknown_tower"},
    {"tower locked", "battle_refused_tower_locked"},
    {"not enough gold", "battle_refused_not_enough_gold"},
    {"the tower cannot be built", "battle_refused_tower_not_built"},
    {"no tower there", "battle_refused_no_tower"},
    {"upgrading not offered", "battle_refused_upgrade_not_offered"},
    {"at the last level", "battle_refused_last_level"},
    {"no such level", "battle_refused_no_such_level"},
    {"the upgrade cannot be built", "battle_refused_upgrade_not_built"},
    {"selling not offered", "battle_refused_sell_not_offered"},
    {"the tower cannot be sold", "battle_refused_tower_not_sold"},
    {"no place there", "battle_refused_no_place"},
    {"place already open", "battle_refused_place_open"},
    {"the place cannot be dug", "battle_refused_place_not_dug"},
    {"no hero on this level", "battle_refused_no_hero"},
    {"the hero is dead", "battle_refused_hero_dead"},
    {"no route leads there", "battle_refused_no_route"},
};

// The translation of `id`, or false when the tables have none. An unknown identifier
// comes back from the table unchanged; our identifiers never equal their own texts.
bool lookup(const std::string& id, std::string& out) {
    out = Language::shared().string(id, 10);
    if (!out.empty() && out != id) return true;
    // The status line is redrawn every frame: one line per identifier is enough.
    static std::set<std::string> reported;
    if (reported.insert(id).second)
        bw::logf("desktop: the language tables have no text for [%s] in [%s]; a stand-in is shown", id.c_str(),
                 Language::shared().getCurrentLanguage().c_str());
    return false;
}

}  // namespace

std::vector<std::string> textIds() {
    std::vector<std::string> ids = {
        kGameTitle,        kTitleSubtitle,       kTitleLevel,     kTitleHard,          kTitleQuit,
        kBattleStatus,     kBattleStatusHard,    kBattleNextWave, kBattleNoWaveWaiting, kBattleSpeed,
        kBattleMenu,       kBattleBuildTower,    kBattleUpgrade,  kBattleSell,         kResultVictory,
        kResultDefeat,     kResultDetail,        kResultNoStars,  kResultContinue,     kResultPlayAgain,
    };
    for (const RefusalRow& row : kRefusals) ids.emplace_back(row.id);
    return ids;
}

std::string fillPlaces(const std::string& pattern, const std::vector<std::string>& args) {
    std::string out;
    size_t i = 0;
    while (i < pattern.size()) {
        if (pattern[i] == '{') {
            size_t end = i + 1;
            size_t number = 0;
            while (end < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[end])) && number <= args.size())
                number = number * 10 + static_cast<size_t>(pattern[end++] - '0');
            if (end > i + 1 && end < pattern.size() && pattern[end] == '}' && number >= 1 && number <= args.size()) {
                out += args[number - 1];
                i = end + 1;
                continue;
            }
        }
        out += pattern[i++];
    }
    return out;
}

std::string text(const std::string& id, const std::vector<std::string>& args) {
    std::string pattern;
    if (lookup(id, pattern)) return fillPlaces(pattern, args);
    std::string shown = id;
    for (const std::string& arg : args) shown += " " + arg;
    return shown;
}

std::string towerNameId(const std::string& tower) { return "tower_" + tower; }

std::string towerName(const std::string& tower) {
    std::string name;
    return lookup(towerNameId(tower), name) ? name : tower;
}

std::string refusal(const std::string& reason) {
    for (const RefusalRow& row : kRefusals) {
        std::string shown;
        if (reason == row.reason) return lookup(row.id, shown) ? shown : reason;
    }
    static std::set<std::string> reported;
    if (reported.insert(reason).second)
        bw::logf("desktop: no text row for the refusal [%s]; it is shown as it stands", reason.c_str());
    return reason;
}

}  // namespace desktop::ui
