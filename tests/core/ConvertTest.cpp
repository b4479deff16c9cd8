/*
 * Checks the conversions between text and the game's values in both directions: numbers, booleans,
 * points, sizes, rectangles, colours, blend functions, times and split lists. Most readers are
 * driven by tables of cases, where one test body runs once per row and, for numbers and colours,
 * also counts the log lines that quote the rejected text. Ranges such as "1..3" draw from the
 * shared gameplay generator, so the tests that rely on its sequence seed it first. Point syntax
 * depends on the Director's design size, which a fixture sets before each point test and puts back
 * afterwards.
 */
#include "core/Convert.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <list>
#include <locale>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Random.h"

namespace {

TEST(ToStr, FormatsNumbersBooleansAndPairs) {
    EXPECT_EQ(toStr(0.5f), "0.5");
    EXPECT_EQ(toStr(12.0f), "12");
    // Six significant digits are written, so a float does not survive a trip through text bit for
    // bit.
    EXPECT_EQ(toStr(1.0f / 3.0f), "0.333333");
    EXPECT_EQ(toStr(-7), "-7");
    EXPECT_EQ(toStr(7u), "7");
    EXPECT_EQ(toStr(std::string("text")), "text");
    EXPECT_EQ(toStr(true), "yes");
    EXPECT_EQ(toStr(false), "no");
    // Pairs are joined by "x" without spaces, which is the form strToPoint and strToSize read
    // back.
    EXPECT_EQ(toStr(bw::Vec2(1.5f, -2)), "1.5x-2");
    EXPECT_EQ(toStr(bw::Size(30, 40)), "30x40");
    EXPECT_EQ(sizeToStr(bw::Size(0.25f, 4)), "0.25x4");
    EXPECT_EQ(rectToStr(bw::Rect(1, 2, 3, 4)), "1x2,3x4");
}

TEST(StrTo, ReadsByStreamAndGivesZeroOnFailure) {
    EXPECT_EQ(strTo<int>("42"), 42);
    // Reading stops at the first character that does not fit and keeps what came before; with no
    // digit in front the result is 0.
    EXPECT_EQ(strTo<int>("12abc"), 12);
    EXPECT_EQ(strTo<int>("abc"), 0);
    EXPECT_EQ(strTo<int>(""), 0);
    EXPECT_EQ(strTo<unsigned>("9"), 9u);
    EXPECT_FLOAT_EQ(strTo<float>("2.5"), 2.5f);
}

// The logged flag says whether the reader must report the text, quoted in square brackets.
struct IntCase {
    const char* text;
    int expected;
    bool logged;
};

class StrToIntTest : public ::testing::TestWithParam<IntCase> {};

TEST_P(StrToIntTest, ReadsTheLeadingInteger) {
    bw::LogCapture logs;
    EXPECT_EQ(strToInt(GetParam().text), GetParam().expected);
    // Looks for the text in brackets and wants exactly one such line or none, so a report made
    // twice fails as well.
    EXPECT_EQ(logs.count(std::string("[") + GetParam().text + "]"), GetParam().logged ? 1u : 0u);
}

// Empty text is a silent 0, while text without a leading number is a logged 0. Trailing characters
// are dropped quietly, so "3.9" gives 3. Values beyond the int range are clamped to INT_MAX or
// INT_MIN without a log line.
INSTANTIATE_TEST_SUITE_P(Cases, StrToIntTest,
                         ::testing::Values(IntCase{"", 0, false}, IntCase{"42", 42, false},
                                           IntCase{" -7x", -7, false}, IntCase{"+5", 5, false},
                                           IntCase{"3.9", 3, false}, IntCase{"abc", 0, true},
                                           IntCase{"-", 0, true},
                                           IntCase{"99999999999", INT_MAX, false},
                                           IntCase{"-99999999999", INT_MIN, false}));

struct FloatCase {
    const char* text;
    float expected;
    bool logged;
};

class StrToFloatTest : public ::testing::TestWithParam<FloatCase> {};

TEST_P(StrToFloatTest, ReadsTheLeadingNumber) {
    bw::LogCapture logs;
    EXPECT_FLOAT_EQ(strToFloat(GetParam().text), GetParam().expected);
    EXPECT_EQ(logs.count(std::string("[") + GetParam().text + "]"), GetParam().logged ? 1u : 0u);
}

// Exponents and hexadecimal are accepted: "-2.25e1" is -22.5 and "0x10" is 16. A comma ends the
// number, so "1,5" reads as 1. "1e-60" is too small for a float and becomes 0 without a report,
// because the text itself is a number.
INSTANTIATE_TEST_SUITE_P(Cases, StrToFloatTest,
                         ::testing::Values(FloatCase{"", 0, false}, FloatCase{"1.5", 1.5f, false},
                                           FloatCase{"-2.25e1", -22.5f, false}, FloatCase{"3abc", 3, false},
                                           FloatCase{" .5", 0.5f, false}, FloatCase{"+4", 4, false},
                                           FloatCase{"0x10", 16, false}, FloatCase{"7.", 7, false},
                                           FloatCase{"1,5", 1, false}, FloatCase{"abc", 0, true},
                                           FloatCase{"+-1", 0, true}, FloatCase{"1e-60", 0, false}));

// 1e39 fits a double but lies above the largest float, about 3.4e38; -1e400 is beyond a double
// already. Both routes to overflow have to end in an infinity of the right sign.
TEST(StrToFloat, HugeValuesBecomeInfinityInsteadOfUndefinedNarrowing) {
    EXPECT_EQ(strToFloat("1e39"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(strToFloat("-1e400"), -std::numeric_limits<float>::infinity());
}

TEST(StrToFloat, DegenerateRangeIsItsValue) {
    bw::gameRandom().seed48(1);
    // Compared exactly: with a width of 0 no draw may shift the result away from 5.
    for (int i = 0; i < 100; ++i) EXPECT_EQ(strToFloat("5..5"), 5.0f);
}

TEST(StrToFloat, RangeDrawsFromTheHalfOpenInterval) {
    bw::gameRandom().seed48(7);
    // Each starts at the opposite end of the interval, so the draws pull them apart.
    float lowest = 3, highest = 1;
    for (int i = 0; i < 2000; ++i) {
        float v = strToFloat("1..3");
        ASSERT_GE(v, 1.0f);
        ASSERT_LT(v, 3.0f);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    // Both ends of the interval are reached, so the draw is spread over all of it.
    EXPECT_LT(lowest, 1.05f);
    // Each margin of 0.05 is 2.5% of the width of 2, so about 50 of the 2000 draws are expected in
    // it. The fixed seed keeps the outcome repeatable.
    EXPECT_GT(highest, 2.95f);
}

TEST(StrToFloat, RangeFollowsTheGameplayGenerator) {
    bw::gameRandom().seed48(99);
    float first = strToFloat("-10..10");
    // Seeding again replays the sequence, so an equal result shows that the range takes its
    // randomness from this generator.
    bw::gameRandom().seed48(99);
    EXPECT_EQ(strToFloat("-10..10"), first);
    bw::gameRandom().seed48(99);
    // Repeats the formula by hand: next31 scaled by 2^-31 gives r from 0 up to but not including
    // 1, and the value is low + r * width. With r = 0.25 that is -10 + 5 = -5. A change to this
    // mapping alters the values drawn for a given seed.
    double r = bw::gameRandom().next31() * (1.0 / 2147483648.0);
    EXPECT_FLOAT_EQ(first, static_cast<float>(-10 + r * 20));
}

// A locale whose decimal point is a comma, as in many player locales.
struct CommaDecimal : std::numpunct<char> {
    // With this facet active, a stream that follows the global locale would write 0.5 as "0,5".
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The character with value 3 means groups of three digits, so 12345 would come out as "12.345"
    // if the conversion used this locale.
    std::string do_grouping() const override { return "\3"; }
};

TEST(Convert, NumbersIgnoreTheProcessLocale) {
    // The new locale owns the facet and deletes it, so there is no delete here. The call returns
    // the locale that was global before.
    std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    EXPECT_EQ(toStr(0.5f), "0.5");
    EXPECT_EQ(toStr(12345), "12345");
    EXPECT_FLOAT_EQ(strTo<float>("1.5"), 1.5f);
    EXPECT_FLOAT_EQ(strToFloat("1.5"), 1.5f);
    EXPECT_EQ(toStr(bw::Vec2(0.5f, 0.25f)), "0.5x0.25");
    // The global locale belongs to the whole process and would leak into later tests. The checks
    // above are expectations, not assertions, so a failing one still reaches this line.
    std::locale::global(previous);
}

struct BoolCase {
    const char* text;
    bool expected;
};

class StrToBoolTest : public ::testing::TestWithParam<BoolCase> {};

TEST_P(StrToBoolTest, AcceptsOnlyFourWords) { EXPECT_EQ(strToBool(GetParam().text), GetParam().expected); }

// Case matters beyond the first letter and nothing is trimmed: "YES" and "yes " are both false,
// and so is "1".
INSTANTIATE_TEST_SUITE_P(Cases, StrToBoolTest,
                         ::testing::Values(BoolCase{"yes", true}, BoolCase{"Yes", true}, BoolCase{"true", true},
                                           BoolCase{"True", true}, BoolCase{"YES", false}, BoolCase{"TRUE", false},
                                           BoolCase{"1", false}, BoolCase{"", false}, BoolCase{"yes ", false}));

// Pins the design size to 1000 by 700, on which the expected numbers of the point tests rest: the
// centre is 500, 350 and the right top corner 1000, 700. The size is global to the process, so the
// earlier one is saved and restored.
class PointTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = bw::Director::instance().getDesignResolutionSize();
        bw::Director::instance().setDesignResolutionSize(1000, 700);
    }
    void TearDown() override { bw::Director::instance().setDesignResolutionSize(saved.width, saved.height); }
    bw::Size saved;
};

struct PointCase {
    const char* text;
    bw::Vec2 expected;
};

// Takes the parameter interface rather than TestWithParam, because PointTest already derives from
// Test and a second Test base would be ambiguous.
class StrToPointTest : public PointTest, public ::testing::WithParamInterface<PointCase> {};

TEST_P(StrToPointTest, ReadsPointSyntax) {
    bw::Vec2 p = strToPoint(GetParam().text);
    EXPECT_FLOAT_EQ(p.x, GetParam().expected.x) << GetParam().text;
    EXPECT_FLOAT_EQ(p.y, GetParam().expected.y) << GetParam().text;
}

// Without an "x" the result is 0, 0, and a third part is ignored. "frame" multiplies by the design
// size, while the edge names add the offset to that edge: "right:-40x10" gives 1000 - 40 = 960.
// Terms separated by a space add up, so "halfbottom:0x20 add:10x0" is 500 + 0 + 10 = 510 across
// and 0 + 20 = 20 up.
INSTANTIATE_TEST_SUITE_P(
    Cases, StrToPointTest,
    ::testing::Values(PointCase{"", {0, 0}}, PointCase{"7", {0, 0}}, PointCase{"1x2x3", {1, 2}},
                      PointCase{"100x50", {100, 50}}, PointCase{"-1.5x.5", {-1.5f, 0.5f}},
                      PointCase{"x5", {0, 5}}, PointCase{"frame:0.5x0.5", {500, 350}},
                      PointCase{"right:-40x10", {960, 10}}, PointCase{"top:5x-5", {5, 695}},
                      PointCase{"righttop:-40x-40", {960, 660}},
                      PointCase{"halfbottom:0x20 add:10x0", {510, 20}}, PointCase{"halftop:1x-1", {501, 699}},
                      PointCase{"lefthalf:3x4", {3, 354}}, PointCase{"righthalf:-3x4", {997, 354}},
                      PointCase{"add:5x6", {5, 6}}));

// A part of a plain point that is no number is named alone in the log line, and a range
// inside a point is still drawn.
TEST_F(PointTest, PartsOfAPlainPointAreReadOnTheirOwn) {
    bw::LogCapture log;
    // The bad part becomes 0 and the good one is kept, so one mistake does not lose the whole
    // point.
    EXPECT_EQ(strToPoint("-x7"), bw::Vec2(0, 7));
    EXPECT_TRUE(log.contains("strToFloat: [-] is not a number, read as 0")) << (log.lines().empty() ? "" : log.lines()[0]);
    // Ranges of no width make the result certain, which shows that the text is split at "x" before
    // each part is read as a range.
    EXPECT_EQ(strToPoint("2..2x3..3"), bw::Vec2(2, 3));
    const bw::Vec2 drawn = strToPoint("1..2x0");
    // The generator is not seeded here, so just the bounds are checked and not a particular value.
    EXPECT_GE(drawn.x, 1.f);
    EXPECT_LE(drawn.x, 2.f);
}

TEST_F(PointTest, DesignSizeIsReadAtEveryCall) {
    bw::Vec2 before = strToPoint("righttop:0x0");
    EXPECT_EQ(before, bw::Vec2(1000, 700));
    // Changed in the middle of the test to catch a size that was cached by the first call; the
    // fixture's TearDown restores it.
    bw::Director::instance().setDesignResolutionSize(1366, 768);
    EXPECT_EQ(strToPoint("righttop:0x0"), bw::Vec2(1366, 768));
}

TEST_F(PointTest, SizeAndRectUseThePointSyntax) {
    // The factors apply per axis: 1 * 1000 and 0.5 * 700 = 350.
    EXPECT_EQ(strToSize("frame:1x0.5"), bw::Size(1000, 350));
    EXPECT_EQ(strToRect("1x2,3x4"), bw::Rect(1, 2, 3, 4));
    // A missing second pair leaves the size at 0 by 0, while the origin is still read.
    EXPECT_EQ(strToRect("1x2"), bw::Rect(1, 2, 0, 0));
    EXPECT_EQ(strToRect(""), bw::Rect());
}

struct ColourCase {
    const char* text;
    bw::Color3B expected;
    bool logged;
};

class StrToColourTest : public ::testing::TestWithParam<ColourCase> {};

TEST_P(StrToColourTest, ReadsSixHexDigits) {
    bw::LogCapture logs;
    EXPECT_EQ(strToColor3B(GetParam().text), GetParam().expected) << GetParam().text;
    EXPECT_EQ(logs.count(std::string("[") + GetParam().text + "]"), GetParam().logged ? 1u : 0u);
}

// Empty text is a silent white; fewer than six characters give white and a log line. Digits after
// the sixth are ignored. A bad pair zeroes its own channel only, so "zz0010" keeps green 0 and
// blue 16 and is still logged.
INSTANTIATE_TEST_SUITE_P(Cases, StrToColourTest,
                         ::testing::Values(ColourCase{"", {255, 255, 255}, false},
                                           ColourCase{"ff0010", {255, 0, 16}, false},
                                           ColourCase{"FFa0C1", {255, 160, 193}, false},
                                           ColourCase{"ff0010ee", {255, 0, 16}, false},
                                           ColourCase{"abc", {255, 255, 255}, true},
                                           ColourCase{"12345", {255, 255, 255}, true},
                                           ColourCase{"zz0010", {0, 0, 16}, true}));

TEST(Colour, WritesLowerCaseHex) {
    EXPECT_EQ(color3BToStr(bw::Color3B(255, 0, 16)), "ff0010");
    // The red value 1 needs its leading zero: the text is "01abcd", and without padding the digits
    // of the other channels would shift.
    EXPECT_EQ(strToColor3B(color3BToStr(bw::Color3B(1, 171, 205))), bw::Color3B(1, 171, 205));
}

TEST(Blend, NamesAndPairsMatch) {
    struct Named {
        const char* name;
        bw::BlendFunc blend;
    };
    const Named table[] = {{"additive", {bw::blend::SRC_ALPHA, bw::blend::ONE}},
                           {"disable", {bw::blend::ONE, bw::blend::ZERO}},
                           {"alphapremultiplied", {bw::blend::ONE, bw::blend::ONE_MINUS_SRC_ALPHA}},
                           {"alphanonpremultiplied", {bw::blend::SRC_ALPHA, bw::blend::ONE_MINUS_SRC_ALPHA}}};
    // Checks both directions for each row, so the reading and the writing side cannot drift apart.
    for (const Named& n : table) {
        EXPECT_EQ(strToBlendFunc(n.name), n.blend) << n.name;
        EXPECT_EQ(blendFuncToStr(n.blend), n.name);
    }
    // A pair that has no name is written as empty text.
    EXPECT_EQ(blendFuncToStr({bw::blend::ZERO, bw::blend::ONE}), "");
}

TEST(Blend, UnknownNameWarnsAndDisablesBlending) {
    bw::LogCapture logs;
    EXPECT_EQ(strToBlendFunc("glow"), bw::BlendFunc::disable());
    // Compares the complete list of lines, so a second warning or a change of wording fails too.
    EXPECT_EQ(logs.lines(), (std::vector<std::string>{"Warning: strToBlendFunc not know blending by string [glow]"}));
}

TEST(StrechMode, NamesAndFallback) {
    EXPECT_EQ(strToStrechMode("min"), 0);
    EXPECT_EQ(strToStrechMode("max"), 1);
    EXPECT_EQ(strToStrechMode("x"), 2);
    EXPECT_EQ(strToStrechMode("y"), 3);
    EXPECT_EQ(strToStrechMode("xy"), 4);
    // Names are case-sensitive: "XY" is not "xy" and gets 5, the same fallback as empty text.
    EXPECT_EQ(strToStrechMode("XY"), 5);
    EXPECT_EQ(strToStrechMode(""), 5);
}

struct TimeCase {
    float seconds;
    const char* expected;
};

class TimeStringTest : public ::testing::TestWithParam<TimeCase> {};

TEST_P(TimeStringTest, LeavesOutLeadingZeroFields) {
    EXPECT_EQ(floatToTimeString(GetParam().seconds), GetParam().expected);
}

// 3903 is 1 * 3600 + 5 * 60 + 3, hence "1:5:3", with no padding of single digits. Once a larger
// field is shown the smaller ones stay even at zero, so 120 is "2:0". Fractions are cut off, not
// rounded: 59.9 gives "59". Not-a-number is written as "0".
INSTANTIATE_TEST_SUITE_P(Cases, TimeStringTest,
                         ::testing::Values(TimeCase{3903, "1:5:3"}, TimeCase{120, "2:0"}, TimeCase{45, "45"},
                                           TimeCase{3615, "1:0:15"}, TimeCase{59.9f, "59"}, TimeCase{0, "0"},
                                           TimeCase{3600, "1:0:0"}, TimeCase{86399, "23:59:59"},
                                           TimeCase{std::nanf(""), "0"}));

struct SplitCase {
    const char* text;
    std::vector<std::string> expected;
};

class SplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTest, ListAndVectorAgree) {
    std::vector<std::string> vector;
    split(vector, GetParam().text, ',');
    EXPECT_EQ(vector, GetParam().expected);
    // The list starts with an element of its own to show that this overload appends and keeps what
    // was there; the vector above starts empty, so the test says nothing about earlier contents
    // there.
    std::list<std::string> list{"kept"};
    split(list, GetParam().text, ',');
    std::vector<std::string> appended{"kept"};
    appended.insert(appended.end(), GetParam().expected.begin(), GetParam().expected.end());
    EXPECT_EQ(std::vector<std::string>(list.begin(), list.end()), appended);
}

// A separator closes the piece before it, and nothing is added after a final one: "a," gives one
// piece, "a,," gives "a" and an empty one, and a lone "," gives a single empty piece. Empty pieces
// at the front or in the middle are kept, while empty text gives none.
INSTANTIATE_TEST_SUITE_P(Cases, SplitTest,
                         ::testing::Values(SplitCase{"", {}}, SplitCase{"a", {"a"}}, SplitCase{"a,,b", {"a", "", "b"}},
                                           SplitCase{",a", {"", "a"}}, SplitCase{"a,", {"a"}},
                                           SplitCase{"a,,", {"a", ""}}, SplitCase{",", {""}}));

}  // namespace
