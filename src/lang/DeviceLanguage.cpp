#include "lang/DeviceLanguage.h"

#include <cctype>
#include <cstdlib>
#include <map>

std::string languageCodeForLocale(const std::string& locale) {
    // The language part is the leading letters: "de_DE.UTF-8" -> "de", "en-US" -> "en".
    std::string language;
    for (char c : locale) {
        if (!std::isalpha(static_cast<unsigned char>(c))) break;
        language += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // The game names Chinese "ch", and both written forms of Norwegian are its "no".
    static const std::map<std::string, std::string> codes = {
        {"en", "en"}, {"zh", "ch"}, {"fr", "fr"}, {"it", "it"}, {"de", "de"}, {"es", "es"},
        {"nl", "nl"}, {"ru", "ru"}, {"ko", "ko"}, {"ja", "ja"}, {"hu", "hu"}, {"pt", "pt"},
        {"no", "no"}, {"nb", "no"}, {"nn", "no"}, {"pl", "pl"}, {"tr", "tr"}, {"uk", "uk"},
    };
    auto it = codes.find(language);
    return it == codes.end() ? std::string() : it->second;
}

std::string deviceLanguageCode() {
    // LC_ALL overrides LANG when set and non-empty, as for every other locale category.
    for (const char* name : {"LC_ALL", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return languageCodeForLocale(value);
    }
    return {};
}
