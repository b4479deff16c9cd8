// Text lookup: columns, "#" markers, depth, macros and damaged rows.
#include "LanguageFixture.h"
#include "engine/Log.h"

namespace {

// One lookup: the text is translated into the language with the given depth limit.
struct LookupCase {
    const char* name;
    std::string language;
    std::string text;
    int depth;
    std::string expected;
};

// GoogleTest finds this overload through the argument's namespace and prints the case name instead
// of the raw bytes of the struct.
void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }

class LanguageLookupTest : public LanguageTest, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(LanguageLookupTest, Translates) {
    const LookupCase& c = GetParam();
    Language& lang = load({"basic"});
    lang.set(c.language);
    // Stops here if the selection failed, since a comparison against another column's text would
    // only mislead.
    ASSERT_EQ(lang.getCurrentLanguage(), c.language);
    EXPECT_EQ(lang.string(c.text, c.depth), c.expected);
}

// Depth is spent both on replacing an identifier by its text and on entering an embedded one. For
// "twice", depth 2 reaches the embedded "nested" but has none left to translate it, giving
// "nested!". Depth 3 gets its text with the inner markers intact, "Say #hello#!", and depth 10
// finishes with "Say Hello!".
INSTANTIATE_TEST_SUITE_P(
    Rows, LanguageLookupTest,
    ::testing::Values(
        LookupCase{"SecondColumn", "ru", "hello", 10, "Привет"},
        LookupCase{"EmbeddedIdentifier", "en", "Well, #hello# there", 10, "Well, Hello there"},
        LookupCase{"TwoEmbeddedIdentifiers", "de", "#hello# #extra#", 10, "Hallo Zusatz"},
        LookupCase{"SingleMarkerUnchanged", "en", "one # only", 10, "one # only"},
        LookupCase{"UnknownIdentifierUnchanged", "en", "no_such_text", 10, "no_such_text"},
        LookupCase{"UnknownEmbeddedLosesItsMarkers", "en", "a #no_such# b", 10, "a no_such b"},
        LookupCase{"TranslationExpandedAgain", "en", "nested", 10, "Say Hello"},
        LookupCase{"TwoLevelsDeep", "en", "twice", 10, "Say Hello!"},
        LookupCase{"DepthOneKeepsInnerMarkers", "en", "nested", 1, "Say #hello#"},
        LookupCase{"DepthTwoLeavesTheInnerIdentifierBare", "en", "twice", 2, "nested!"},
        LookupCase{"DepthThreeKeepsTheInnermostMarkers", "en", "twice", 3, "Say #hello#!"},
        LookupCase{"DepthZeroReturnsTheText", "en", "hello", 0, "hello"},
        LookupCase{"NegativeDepthReturnsTheText", "en", "#hello#", -3, "#hello#"},
        LookupCase{"TranslationIsMacroExpanded", "de", "located", 10, "de/title.png"},
        LookupCase{"LaterFileReplacesRow", "ru", "replaced", 10, "новый"},
        LookupCase{"RowOnlyInLaterFile", "en", "extra", 10, "Extra"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LanguageTest, ShortRowFallsBackToTheDefaultColumnAndLogsOnce) {
    Language& lang = load({"basic"});
    lang.set("ru");
    // Capturing starts after the selection, so the counts below cover the lookups alone.
    bw::LogCapture log;
    EXPECT_EQ(lang.string("short", 10), "Short");
    EXPECT_EQ(lang.string("short", 10), "Short");
    // Two lookups leave one line: a damaged row is reported the first time and then stays quiet,
    // which keeps a text drawn again and again from flooding the log.
    EXPECT_EQ(log.count("[short]"), 1u);
    EXPECT_TRUE(log.contains("[ru]"));
}

TEST_F(LanguageTest, RowWithoutTextsFallsBackToTheIdentifier) {
    Language& lang = load({"basic"});
    lang.set("de");
    bw::LogCapture log;
    // With no texts at all, the default column cannot help either, so the identifier itself is
    // returned.
    EXPECT_EQ(lang.string("bare", 10), "bare");
    EXPECT_EQ(log.count("[bare]"), 1u);
}

TEST_F(LanguageTest, RowWithoutIdentifierIsSkipped) {
    // The bad row is reported while the table is read, so the capture has to exist before load().
    bw::LogCapture log;
    Language& lang = load({"emptyid", "basic"});
    EXPECT_EQ(log.count("row without identifier in [lang/languages.xml]"), 1u);
    EXPECT_EQ(lang.string("", 10), "");
    EXPECT_EQ(lang.string("hello", 10), "Hello");
}

TEST_F(LanguageTest, NothingSelectedStillTranslatesNothingAndKeepsTheText) {
    // An unknown saved code and a table without English leave the index at -1, the state this test
    // needs.
    saved = "xx";
    Language& lang = load({"noenglish"});
    ASSERT_EQ(lang.getCurrentIndex(), -1);
    EXPECT_EQ(lang.string("hello", 10), "hello");
    // Markers are removed even when no translation is found, just as for an unknown identifier
    // with a language selected.
    EXPECT_EQ(lang.string("say #hello#", 10), "say hello");
}

TEST_F(LanguageTest, MissingTablesLogEachFileAndLeaveTextsAlone) {
    bw::LogCapture log;
    Language& lang = load({"missing"});
    // The messages are compared word for word, so a change to the logged wording has to be made
    // here too.
    EXPECT_EQ(log.count("WARNING!!! Language wasnt loaded. Cannot open laguages path [lang/languages.xml]"), 1u);
    EXPECT_EQ(log.count("WARNING!!! Language wasnt loaded. Cannot open laguages path [lang/languages_ext.xml]"), 1u);
    EXPECT_EQ(log.count("[lang/lang.xml]"), 1u);
    EXPECT_EQ(lang.getCurrentIndex(), -1);
    // The default language is "en" even when no table has supplied one.
    EXPECT_EQ(lang.getDefaultLanguage(), "en");
    EXPECT_EQ(lang.string("hello", 10), "hello");
}

TEST_F(LanguageTest, DamagedTablesAreNotTrustedAtAll) {
    bw::LogCapture log;
    Language& lang = load({"damaged"});
    EXPECT_EQ(log.count("Cannot parse laguages path [lang/languages.xml]"), 1u);
    EXPECT_EQ(log.count("[lang/lang.xml]"), 1u);
    // Nothing of the half-read header or choice survives.
    EXPECT_EQ(lang.getLanguageIndex("en"), -1);
    // These are the same values as with missing files: a parse error leaves the built-in default
    // and no forced language, rather than what was read before the damage.
    EXPECT_EQ(lang.getDefaultLanguage(), "en");
    EXPECT_EQ(lang.getForcedLanguage(), "");
    EXPECT_EQ(lang.string("hello", 10), "hello");
}

}  // namespace

namespace {

TEST_F(LanguageTest, RowsEmbeddingEachOtherOverAndOverStopAtTheLimit) {
    Language& lang = load({"explosive"});
    lang.set("en");
    bw::LogCapture log;
    const std::string text = lang.string("boom", 10);
    // Each embedding adds at most one row's text.
    EXPECT_LT(text.size(), static_cast<size_t>(Language::kMaxEmbeddedRows + 1) * 40 * 7);
    EXPECT_NE(text.find("#boom#"), std::string::npos) << "what is left keeps its markers";
    EXPECT_EQ(log.count("Language: text [boom] embeds more than 256 rows; the rest is left untranslated"), 1u);

    // The same object is used again to show that the row budget belongs to one call: after "boom"
    // has used it up, "calm" is still translated in full. It also embeds one row twice, which is
    // allowed.
    log.clear();
    EXPECT_EQ(lang.string("calm", 10), "One and One");
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace
