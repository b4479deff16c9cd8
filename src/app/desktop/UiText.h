#pragma once
// The texts the desktop title screen shows. Each is a row of the language tables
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

// Every fixed identifier above, so the tables can be checked for them.
std::vector<std::string> textIds();

// `pattern` with each "{n}" replaced by args[n-1]; places without an argument and
// anything else in braces stay as they are.
std::string fillPlaces(const std::string& pattern, const std::vector<std::string>& args);

// The text of `id` in the selected language, its places filled. An identifier the tables
// lack (or an empty text) is logged once and shows as the identifier followed by the
// arguments, so that a button is never blank and the numbers still show.
std::string text(const std::string& id, const std::vector<std::string>& args = {});

}  // namespace desktop::ui
