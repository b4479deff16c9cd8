#pragma once
// The texts the desktop screens show. Each is a row of the language tables
// ("lang/languages.xml"), looked up in the selected language; a translation may hold
// numbered places "{1}", "{2}"… that the screen fills with numbers or names, so that a
// language can put them where its word order wants them.
#include <string>
#include <vector>

namespace desktop::ui {

// Title screen.
inline constexpr char kGameTitle[] = "game_title";
inline constexpr char kTitleSubtitle[] = "title_subtitle";
inline constexpr char kTitleLevel[] = "title_level";  // {1} level number, {2} star marks
inline constexpr char kTitleHard[] = "title_hard";
inline constexpr char kTitleQuit[] = "title_quit";
// Battle screen. Status: {1} level, {2} gold, {3} lives, {4} wave, {5} waves in all.
inline constexpr char kBattleStatus[] = "battle_status";
inline constexpr char kBattleStatusHard[] = "battle_status_hard";
inline constexpr char kBattleNextWave[] = "battle_next_wave";
inline constexpr char kBattleNoWaveWaiting[] = "battle_no_wave_waiting";
inline constexpr char kBattleSpeed[] = "battle_speed";
inline constexpr char kBattleMenu[] = "battle_menu";
inline constexpr char kBattleBuildTower[] = "battle_build_tower";  // {1} tower name, {2} price
inline constexpr char kBattleUpgrade[] = "battle_upgrade";         // {1} price
inline constexpr char kBattleSell[] = "battle_sell";               // {1} refund
// Battle result. Detail: {1} star marks, {2} lives left, {3} gold earned.
inline constexpr char kResultVictory[] = "result_victory";
inline constexpr char kResultDefeat[] = "result_defeat";
inline constexpr char kResultDetail[] = "result_detail";
inline constexpr char kResultNoStars[] = "result_no_stars";
inline constexpr char kResultContinue[] = "result_continue";
inline constexpr char kResultPlayAgain[] = "result_play_again";

// Every fixed identifier above and every refusal's, so the tables can be checked for
// them. Tower names come from the catalogue (towerNameId).
std::vector<std::string> textIds();

// `pattern` with each "{n}" replaced by args[n-1]; places without an argument and
// anything else in braces stay as they are.
std::string fillPlaces(const std::string& pattern, const std::vector<std::string>& args);

// The text of `id` in the selected language, its places filled. An identifier the tables
// lack (or an empty text) is logged once and shows as the identifier followed by the
// arguments, so that a button is never blank and the numbers still show.
std::string text(const std::string& id, const std::vector<std::string>& args = {});

// A catalogue tower's shown name: row "tower_" + name; the catalogue name without one.
std::string towerNameId(const std::string& tower);
std::string towerName(const std::string& tower);

// Why an order was refused, given in the battle's own wording ("not enough gold"), in
// the selected language; the wording itself when it has no row.
std::string refusal(const std::string& reason);

}  // namespace desktop::ui
