// The shipped wiring: the saved choice lives in the user data under "userlanguage".
#include <unistd.h>

#include <filesystem>

#include "LanguageFixture.h"
#include "engine/Log.h"
#include "storage/UserData.h"

namespace {

class LanguageUserDataTest : public LanguageTest {
protected:
    void SetUp() override {
        // The base class records the search paths first, so that its TearDown can put them back.
        LanguageTest::SetUp();
        std::string pattern = (std::filesystem::temp_directory_path() / "bw-lang-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs a writable buffer, and pattern
        // holds the real folder name afterwards.
        ASSERT_TRUE(mkdtemp(pattern.data()));
        folder = pattern + "/";
        previousWritable = bw::FileUtils::instance().getWritablePath();
        bw::FileUtils::instance().setWritablePath(folder);
        // Reset after the path switch, so that user data held from before does not carry over into
        // the test.
        __userdata::reset();
    }
    void TearDown() override {
        __userdata::reset();
        bw::FileUtils::instance().setWritablePath(previousWritable);
        std::error_code ec;
        // The error_code overload reports a failed removal through ec instead of throwing, so the
        // base TearDown still runs.
        std::filesystem::remove_all(folder, ec);
        LanguageTest::TearDown();
    }

    std::string folder;
    std::string previousWritable;
};

TEST_F(LanguageUserDataTest, SavedChoiceIsReadFromAndWrittenToTheUserData) {
    // Stored before load(), which reads the saved choice.
    UserData::shared().lang_set("de");
    useFolders({"basic"});
    Language lang;  // the default environment
    lang.load();
    EXPECT_EQ(lang.getCurrentLanguage(), "de");

    lang.set("ru");
    EXPECT_EQ(UserData::shared().lang_get(), "ru");
}

TEST_F(LanguageUserDataTest, ReloadingTheSharedTableForgetsTheTablesOfTheOldFolders) {
    UserData::shared().lang_set("de");
    useFolders({"basic"});
    Language& lang = Language::reloadShared();
    EXPECT_EQ(lang.string("hello", 10), "Hallo");

    bw::LogCapture log;
    useFolders({"missing"});
    // The shared object is refilled in place and not replaced, so references taken earlier, such
    // as lang, remain usable after a reload.
    EXPECT_EQ(&Language::reloadShared(), &lang);
    EXPECT_EQ(lang.string("hello", 10), "hello");
    EXPECT_EQ(lang.getCurrentIndex(), -1);
    EXPECT_TRUE(log.contains("Cannot open laguages path [lang/languages.xml]"));
}

}  // namespace
