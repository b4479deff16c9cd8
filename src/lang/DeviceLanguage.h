#pragma once
// The language the device reports, as one of the game's language codes.
#include <string>

// Maps a POSIX locale name ("de_DE.UTF-8", "pt_BR", "zh") to the game's code for that
// language ("de", "pt", "ch"); "" for languages the game has no code for (Arabic, "C",
// "POSIX", anything unknown), so that the caller picks the table's default.
std::string languageCodeForLocale(const std::string& locale);

// The desktop's device language: LC_ALL, then LANG, mapped as above; "" when neither is
// set or the language is not one the game knows.
std::string deviceLanguageCode();
