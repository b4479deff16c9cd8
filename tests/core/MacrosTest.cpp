/*
 * Pins down how ##name## markers are replaced from a macro table, including nested values, unknown
 * names, cycles and very long chains. The table is shared by the whole process, so the tests clear
 * it before filling it. Cases run through one parameterised test that compares both the expanded
 * text and what was logged.
 */
#include "core/Macros.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/Log.h"

namespace macros = xmlLoader::macros;

namespace {

struct MacroCase {
    // Becomes the test's name in the runner, so it must be unique and use only letters and digits.
    const char* name;
    std::map<std::string, std::string> table;
    const char* text;
    const char* expected;
    const char* logFragment;  // "" when nothing should be logged
};

class MacroParseTest : public ::testing::TestWithParam<MacroCase> {
protected:
    void SetUp() override { macros::clear(); }
    void TearDown() override { macros::clear(); }
};

TEST_P(MacroParseTest, Expands) {
    const MacroCase& c = GetParam();
    for (const auto& [name, value] : c.table) macros::set(name, value);
    // Capturing starts after the table is filled, so only messages from parse are counted.
    bw::LogCapture logs;
    EXPECT_EQ(macros::parse(c.text), c.expected);
    if (std::string(c.logFragment).empty()) {
        EXPECT_TRUE(logs.lines().empty());
    } else {
        EXPECT_EQ(logs.count(c.logFragment), 1u);
    }
}

// Markers pair up from left to right, which leaves "click" in the first case as plain text. In the
// last case a becomes ##b##, then [##a##]; a is already being expanded, so its bare name stays and
// the result is "[a]!". That stop is logged once with the name in brackets, while an undefined
// name turns into itself silently.
INSTANTIATE_TEST_SUITE_P(
    Cases, MacroParseTest,
    ::testing::Values(
        MacroCase{"SoundPath", {{"sound_dir", "audio/sound/"}, {"sound_ext", ".ogg"}},
                  "##sound_dir##click##sound_ext##", "audio/sound/click.ogg", ""},
        MacroCase{"UndefinedKeepsItsName", {}, "##nosuch##.png", "nosuch.png", ""},
        MacroCase{"ValuesAreExpandedToo", {{"a", "##b##x"}, {"b", "y"}}, "<##a##>", "<yx>", ""},
        MacroCase{"SameMacroTwice", {{"n", "1"}}, "##n##+##n##", "1+1", ""},
        MacroCase{"NoMarkers", {{"a", "b"}}, "plain a", "plain a", ""},
        MacroCase{"SingleMarker", {{"abc", "x"}}, "##abc", "##abc", ""},
        MacroCase{"EmptyName", {}, "a####b", "ab", ""},
        MacroCase{"SelfReference", {{"a", "x##a##"}}, "##a##", "xa", "[a]"},
        MacroCase{"CycleThroughAnother", {{"a", "##b##"}, {"b", "[##a##]"}}, "##a##!", "[a]!", "[a]"}),
    [](const ::testing::TestParamInfo<MacroCase>& info) { return info.param.name; });

TEST(Macros, SetGetEraseClear) {
    macros::clear();
    macros::set("k", "v");
    EXPECT_EQ(macros::get("k"), "v");
    macros::set("k", "w");
    EXPECT_EQ(macros::get("k"), "w");
    macros::erase("k");
    EXPECT_EQ(macros::get("k"), "k");
    macros::set("a", "1");
    macros::set("b", "2");
    macros::clear();
    // The four # signs close a and open b, so this is two macros, not an empty name. Getting "ab"
    // instead of "12" shows that both values are gone.
    EXPECT_EQ(macros::parse("##a####b##"), "ab");
}

TEST(Macros, LongChainOfDistinctMacrosStopsAtTheDepthLimit) {
    macros::clear();
    // Each value names the next macro, m0 to m1 and so on up to m200. No name repeats, so cycle
    // detection can't end the expansion and only the depth limit can.
    for (int i = 0; i < 200; ++i) macros::set("m" + std::to_string(i), "##m" + std::to_string(i + 1) + "##");
    bw::LogCapture logs;
    std::string result = macros::parse("##m0##");
    EXPECT_EQ(logs.count("nested deeper than"), 1u);
    EXPECT_EQ(result.rfind("m", 0), 0u);  // a bare macro name is left where expansion stopped
    macros::clear();
}

}  // namespace
