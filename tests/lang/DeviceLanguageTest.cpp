/*
 * Checks how locale strings become language codes, first by calling languageCodeForLocale on a
 * table of pairs, then through deviceLanguageCode, which depends on LC_ALL and LANG. The process
 * environment is the shared state here, so each guard object has to stay alive until the code has
 * been read.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "lang/DeviceLanguage.h"

namespace {

struct LocaleCase {
    const char* locale;
    const char* code;
};

class LocaleCodeTest : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleCodeTest, Maps) { EXPECT_EQ(languageCodeForLocale(GetParam().locale), GetParam().code); }

// The code is not always the locale's prefix: zh gives "ch" and nb gives "no". Upper-case RU still
// gives "ru", while ar, C, POSIX and the empty text give "".
INSTANTIATE_TEST_SUITE_P(Locales, LocaleCodeTest,
                         ::testing::Values(LocaleCase{"de_DE.UTF-8", "de"}, LocaleCase{"en", "en"},
                                           LocaleCase{"pt_BR", "pt"}, LocaleCase{"zh_CN.UTF-8", "ch"},
                                           LocaleCase{"nb_NO.UTF-8", "no"}, LocaleCase{"uk_UA", "uk"},
                                           LocaleCase{"RU_ru", "ru"}, LocaleCase{"ar_EG.UTF-8", ""},
                                           LocaleCase{"C.UTF-8", ""}, LocaleCase{"POSIX", ""},
                                           LocaleCase{"", ""}));

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name(name) {
        // Copied into a string because the setenv below may invalidate getenv's pointer. An unset
        // variable leaves previous without a value, which the destructor tells apart from one set
        // to "".
        if (const char* old = std::getenv(name)) previous = old;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (previous) {
            setenv(name, previous->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }

private:
    const char* name;
    std::optional<std::string> previous;
};

TEST(DeviceLanguageTest, AllCategoriesOverrideLang) {
    ScopedEnv all("LC_ALL", "fr_FR.UTF-8");
    ScopedEnv lang("LANG", "de_DE.UTF-8");
    EXPECT_EQ(deviceLanguageCode(), "fr");
}

TEST(DeviceLanguageTest, EmptyAllCategoriesFallToLang) {
    ScopedEnv all("LC_ALL", "");
    ScopedEnv lang("LANG", "de_DE.UTF-8");
    EXPECT_EQ(deviceLanguageCode(), "de");
}

TEST(DeviceLanguageTest, NothingSetIsUnknown) {
    ScopedEnv all("LC_ALL", nullptr);
    ScopedEnv lang("LANG", nullptr);
    EXPECT_EQ(deviceLanguageCode(), "");
}

}  // namespace
