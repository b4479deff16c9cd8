/*
 * Checks reading and writing of "key:value,key" text by ParamCollection, which is compared through
 * its map of strings. Parsing adds to the entries already there, and string() writes them back in
 * key order.
 */
#include "core/ParamCollection.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using Entries = std::map<std::string, std::string>;

struct ParseCase {
    const char* text;
    Entries expected;
};

class ParamCollectionParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParamCollectionParseTest, ReadsEntries) {
    ParamCollection pc(GetParam().text);
    EXPECT_EQ(static_cast<const Entries&>(pc), GetParam().expected);
}

// Commas separate entries and the first colon ends the key, so c:x:y gives the value x:y. Entries
// with an empty key are dropped, the last duplicate wins and spaces are kept. Byte 1 in a value
// reads back as a comma; its literal is split because "\x012" would be taken as one escape.
INSTANTIATE_TEST_SUITE_P(Cases, ParamCollectionParseTest,
                         ::testing::Values(ParseCase{"a:1,b,c:x:y", {{"a", "1"}, {"b", ""}, {"c", "x:y"}}},
                                           ParseCase{"", {}},
                                           ParseCase{"a:1,a:2", {{"a", "2"}}},
                                           ParseCase{",,a:1,", {{"a", "1"}}},
                                           ParseCase{":dropped,k:", {{"k", ""}}},
                                           ParseCase{" a : 1 ", {{" a ", " 1 "}}},
                                           ParseCase{"v:1\x01" "2", {{"v", "1,2"}}}));

TEST(ParamCollection, ValuesWithCommasAndColonsSurviveARoundTrip) {
    ParamCollection original;
    original["list"] = "1,2,,3";
    original["url"] = "http://host:80/a,b";
    original["flag"] = "";
    original["trailing"] = "x,";
    std::string text = original.string();
    // Commas inside values must be written as something else. Written as they are, "1,2,,3" or
    // "x," followed by the separator would put two commas side by side and break apart on reading.
    EXPECT_EQ(text.find(",,"), std::string::npos);
    ParamCollection restored(text);
    EXPECT_EQ(static_cast<const Entries&>(restored), static_cast<const Entries&>(original));
}

TEST(ParamCollection, SerialisesInKeyOrderWithBareKeysForEmptyValues) {
    ParamCollection pc("b:2,a:1,c");
    EXPECT_EQ(pc.string(), "a:1,b:2,c");
}

TEST(ParamCollection, ParseAddsToExistingEntries) {
    ParamCollection pc("a:1,b:2");
    pc.parse("b:3,c:4");
    EXPECT_EQ(static_cast<const Entries&>(pc), (Entries{{"a", "1"}, {"b", "3"}, {"c", "4"}}));
}

TEST(ParamCollection, GetFallsBackToTheDefault) {
    ParamCollection pc("a:1,empty");
    EXPECT_EQ(pc.get("a"), "1");
    EXPECT_EQ(pc.get("missing"), "");
    EXPECT_EQ(pc.get("missing", "d"), "d");
    // The default applies only to an absent key; one that is present with an empty value returns
    // that empty value.
    EXPECT_EQ(pc.get("empty", "d"), "");
    EXPECT_TRUE(pc.isExist("empty"));
    EXPECT_FALSE(pc.isExist("missing"));
}

}  // namespace
