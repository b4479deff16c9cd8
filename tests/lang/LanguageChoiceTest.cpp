// Which language is selected, and what a selection publishes.
#include "LanguageFixture.h"
#include "core/Macros.h"
#include "engine/Log.h"

namespace {

// One row of the precedence table. The folders are in search order, so "forced" before "basic"
// lets its files win.
struct ChoiceCase {
    const char* name;
    std::vector<std::string> folders;
    std::string saved;
    std::string device;
    std::string expected;  // "" when nothing can be selected
};

void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class LanguageChoiceTest : public LanguageTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(LanguageChoiceTest, SelectsByPrecedence) {
    const ChoiceCase& c = GetParam();
    // The environment's callbacks read these members when they are called, and load() makes the
    // selection, so both must be set before it.
    saved = c.saved;
    device = c.device;
    bw::LogCapture log;
    Language& lang = load(c.folders);
    EXPECT_EQ(lang.getCurrentLanguage(), c.expected);
    if (c.expected.empty()) {
        EXPECT_EQ(lang.getCurrentIndex(), -1);
    } else {
        EXPECT_EQ(lang.getCurrentIndex(), lang.getLanguageIndex(c.expected));
    }
}

// An unknown saved code goes to English and not on to the device: "xx" with device "ru" gives
// "en", and without an English column "xx" with device "de" gives nothing. An unknown device
// language takes the table's default instead, so "ja" gives "ru" in the noenglish table.
INSTANTIATE_TEST_SUITE_P(
    Precedence, LanguageChoiceTest,
    ::testing::Values(
        ChoiceCase{"DeviceWhenNothingElse", {"basic"}, "", "ru", "ru"},
        ChoiceCase{"SavedBeatsDevice", {"basic"}, "de", "ru", "de"},
        ChoiceCase{"ForcedBeatsDevice", {"forced", "basic"}, "", "ru", "de"},
        ChoiceCase{"SavedBeatsForced", {"forced", "basic"}, "ru", "en", "ru"},
        ChoiceCase{"UnknownForcedIsIgnored", {"forcedunknown", "basic"}, "", "ru", "ru"},
        ChoiceCase{"DefaultWithoutDevice", {"basic"}, "", "", "en"},
        ChoiceCase{"DefaultForDeviceNotInTable", {"noenglish"}, "", "ja", "ru"},
        ChoiceCase{"SavedAliasIsMapped", {"basic"}, "deu", "ru", "de"},
        ChoiceCase{"UnknownSavedFallsBackToEnglish", {"basic"}, "xx", "ru", "en"},
        ChoiceCase{"NoEnglishToFallBackTo", {"noenglish"}, "xx", "de", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LanguageTest, AliasMapsBeforeTheColumnIsSearchedAndTheMappedCodeIsSaved) {
    Language& lang = load({"basic"});
    std::string resolved;
    EXPECT_EQ(lang.getLanguageIndex("deu", &resolved), 2);
    EXPECT_EQ(resolved, "de");
    // Drops whatever load() may have saved, so that the check below sees the write made by set()
    // alone.
    writes.clear();
    lang.set("deu");
    EXPECT_EQ(lang.getCurrentLanguage(), "de");
    EXPECT_EQ(writes, std::vector<std::string>{"de"});
}

TEST_F(LanguageTest, CodesAreCaseSensitive) {
    Language& lang = load({"basic"});
    // Column search does not fold case, unlike languageCodeForLocale, which turns "RU_ru" into
    // "ru".
    EXPECT_EQ(lang.getLanguageIndex("RU"), -1);
    EXPECT_EQ(lang.getLanguageIndex("ru"), 1);
}

TEST_F(LanguageTest, SelectionPublishesLocaleMacros) {
    Language& lang = load({"basic"});
    lang.set("ru");
    EXPECT_EQ(xmlLoader::macros::get("LOCALE"), "ru");
    EXPECT_EQ(xmlLoader::macros::get("LOCALE_DIR"), "ru/");
    // The row's text holds a macro that is expanded at lookup, so the new locale shows up in the
    // path.
    EXPECT_EQ(lang.string("located", 10), "ru/title.png");
}

TEST_F(LanguageTest, UnknownCodeWithoutEnglishKeepsTheSelectionAndSaysSo) {
    // A valid saved choice gives the failing set() something to keep; with "xx" saved as well,
    // nothing would be selected.
    saved = "de";
    Language& lang = load({"noenglish"});
    ASSERT_EQ(lang.getCurrentLanguage(), "de");
    writes.clear();
    bw::LogCapture log;
    lang.set("xx");  // used to ask for "en" again and again
    EXPECT_EQ(lang.getCurrentLanguage(), "de");
    EXPECT_TRUE(writes.empty());
    // One line for the requested code and one for the fallback show that English is tried a single
    // time before set() gives up.
    EXPECT_EQ(log.count("[xx]"), 1u);
    EXPECT_EQ(log.count("[en]"), 1u);
}

TEST_F(LanguageTest, EachSelectionNotifiesExactlyOnce) {
    Language& lang = load({"basic"});
    int calls = 0;
    // Added after load(), so the selection made while loading is not counted. The lambda refers to
    // a local while the Language lives on in the fixture, so no selection may happen after the
    // test body ends.
    lang.observer.add(0, [&] { ++calls; });

    lang.set("ru");
    EXPECT_EQ(calls, 1);
    lang.set("xx");  // falls back to English: still one change, one notification
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(lang.getCurrentLanguage(), "en");
}

TEST_F(LanguageTest, FailedSelectionDoesNotNotify) {
    saved = "ru";
    Language& lang = load({"noenglish"});
    int calls = 0;
    lang.observer.add(0, [&] { ++calls; });
    // Neither "xx" nor the English fallback exists in this table, so the selection stays at "ru"
    // and there is no change to announce.
    lang.set("xx");
    EXPECT_EQ(calls, 0);
}

TEST_F(LanguageTest, ListenerSeesTheNewLanguage) {
    Language& lang = load({"basic"});
    std::string seen;
    // The lookup runs inside the callback, so "Hallo" proves that the new column is already in use
    // when listeners are called. Notifying before the switch would yield the old text.
    lang.observer.add(7, [&] { seen = lang.string("hello", 10); });
    lang.set("de");
    EXPECT_EQ(seen, "Hallo");
}

}  // namespace
