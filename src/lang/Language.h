#pragma once
// The game's string table: texts by identifier, one column per language, the language
// choice (saved, forced, device, default) and the change notification.
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/Observer.h"
#include "core/Singlton.h"

class Language : public Singlton<Language> {
public:
    // Where the choice comes from and goes to, replaceable so that the selection order can
    // be exercised without a save file or a real device.
    struct Environment {
        std::function<std::string()> savedLanguage;          // "" when nothing was saved
        std::function<void(const std::string&)> saveLanguage;
        std::function<std::string()> deviceLanguage;         // "" when the game has no code for it
    };
    // The user data's "userlanguage" and the desktop's locale environment.
    static Environment defaultEnvironment();

    static constexpr const char* kRowsPath = "lang/languages.xml";
    static constexpr const char* kExtraRowsPath = "lang/languages_ext.xml";
    static constexpr const char* kChoicePath = "lang/lang.xml";
    // Used when a requested language is not in the table.
    static constexpr const char* kFallbackLanguage = "en";

    Language();
    explicit Language(Environment environment);

    // Clears everything and loads the tables, selecting a language.
    void onCreate();
    // The shared table read afresh from the current search paths and save, after either
    // changed; on first use that is the one load shared() does anyway.
    static Language& reloadShared();
    void load();
    void set(const std::string& code);
    // The column of `code` after alias mapping, or -1; `resolved` receives the mapped code
    // when the code is known.
    int getLanguageIndex(const std::string& code, std::string* resolved = nullptr) const;
    const std::string& getCurrentLanguage() const { return currentLanguage; }
    int getCurrentIndex() const { return currentIndex; }
    // The translation of `id`, with identifiers between "#" pairs translated inside it,
    // recursively until `depth` is used up. Callers in the game pass 10. One call embeds
    // at most kMaxEmbeddedRows rows: a table whose rows embed each other several times
    // over would otherwise grow the text exponentially with the depth; past the limit the
    // markers are left as they are (logged).
    std::string string(const std::string& id, int depth);
    static constexpr int kMaxEmbeddedRows = 256;

    const std::string& getDefaultLanguage() const { return defaultLanguage; }
    const std::string& getForcedLanguage() const { return forceLanguage; }

    Observer<Language, void()> observer;

private:
    void reset();
    void loadRows(const std::string& path);
    void loadChoice();
    void apply(const std::string& code, int index);
    // `budget`: the embeddings the current call may still make.
    std::string lookup(const std::string& id, int depth, int& budget);
    std::string embedded(const std::string& text, int depth, int& budget);
    std::string translation(const std::string& id, const std::vector<std::string>& row, int depth, int& budget);

    Environment environment;
    std::map<std::string, std::string> aliases;
    std::map<std::string, std::vector<std::string>> rows;
    std::string currentLanguage;
    int currentIndex = -1;
    std::string defaultLanguage = kFallbackLanguage;
    std::string forceLanguage;
    // Short rows already reported for the current language, so a text redrawn on every
    // language change logs once rather than each time.
    std::set<std::string> reportedShortRows;
};
