// Damaged TrueType files: a label asking for one gets one line naming the file and lays
// out with the bundled face instead; a face whose outlines alone are damaged keeps its
// metrics and draws those glyphs blank.
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/TrueTypeFont.h"
#include "render_test_support.h"

using namespace bw;
using namespace bw::testing;

namespace {

namespace fs = std::filesystem;
using Bytes = std::string;

// Reads the face in binary straight from the assets folder, past any search path. A file that
// cannot be opened gives an empty string.
Bytes bundledFace() {
    std::ifstream in(std::string(BW_ASSETS_DIR) + "/" + kBundledFontPath, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Each byte goes through unsigned char first, because a plain char of 0x80 or more may be negative
// and would smear ones over the higher bytes. Bytes 00 01 02 03 give 0x00010203.
uint32_t be32(const Bytes& b, size_t at) {
    auto u = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(b[at + i])); };
    return u(0) << 24 | u(1) << 16 | u(2) << 8 | u(3);
}

// Offset and length of a table named in the face's table directory.
std::pair<size_t, size_t> table(const Bytes& face, const char* tag) {
    size_t count = static_cast<size_t>(static_cast<unsigned char>(face[4])) << 8 | static_cast<unsigned char>(face[5]);
    for (size_t i = 0; i < count; ++i) {
        // Directory records follow a 12-byte header and take 16 bytes each: tag, checksum, offset
        // at 8, length at 12. The third record therefore starts at byte 44.
        size_t entry = 12 + 16 * i;
        if (face.compare(entry, 4, tag) == 0) return {be32(face, entry + 8), be32(face, entry + 12)};
    }
    // The ASSERT macros need a void function, so this records the failure and returns an empty
    // range instead.
    ADD_FAILURE() << "no table " << tag;
    return {0, 0};
}

// Clears the face cache before and after each test, so no face loaded from a temporary file
// outlives it. The process id in the folder name keeps test processes running side by side apart.
class DamagedFontTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        TrueTypeFont::clearCache();
        _dir = fs::temp_directory_path() / ("bw_fonts_" + std::to_string(::getpid()));
        fs::create_directories(_dir);
    }
    void TearDown() override {
        TrueTypeFont::clearCache();
        fs::remove_all(_dir);
        RenderTest::TearDown();
    }
    std::string write(const std::string& name, const Bytes& bytes) {
        std::string path = (_dir / name).string();
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is used.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

private:
    fs::path _dir;
};

struct Damage {
    const char* name;
    // Takes the bytes by value, so every case damages its own copy and the good face stays intact
    // for the next.
    std::function<Bytes(Bytes)> apply;
};

TEST_F(DamagedFontTest, AFaceThatCannotBeDecodedFallsBackToTheBundledOne) {
    const Damage cases[] = {
        {"first500.ttf", [](Bytes b) { return b.substr(0, 500); }},
        {"half.ttf", [](Bytes b) { return b.substr(0, b.size() / 2); }},
        {"empty.ttf", [](Bytes) { return Bytes(); }},
        {"text.ttf", [](Bytes) { return Bytes("not a font at all\n"); }},
        {"directory.ttf",  // every table offset points past the end
         [](Bytes b) {
             // Overwrites the offset field of the first 20 records with 0x7F7F7F7F, over two
             // billion and far beyond the file's size.
             for (size_t e = 12; e + 16 <= 12 + 16 * 20; e += 16) std::memset(&b[e + 8], 0x7F, 4);
             return b;
         }},
        {"head.ttf",  // no units per em
         [](Bytes b) {
             auto [at, len] = table(b, "head");
             // The units per em are a 16-bit number at byte 18 of the head table, so both bytes
             // must be cleared.
             b[at + 18] = b[at + 19] = 0;
             return b;
         }},
    };
    const Bytes good = bundledFace();
    ASSERT_GT(good.size(), 100000u);
    // Measured before any capture starts, so whatever this label logs is not counted against a
    // case.
    const Size reference = Label::createWithSystemFont("Wave 3", "Arial", 16)->getContentSize();
    for (const auto& c : cases) {
        std::string path = write(c.name, c.apply(good));
        LogCapture log;
        auto a = Label::createWithTTF({path, 16}, "Wave 3");
        // The second label asks for the same damaged file again, yet the log must still hold one
        // line for both.
        auto b = Label::createWithTTF({path, 16}, "Wave 3");
        ASSERT_TRUE(a && b) << c.name;
        EXPECT_EQ(a->getContentSize(), reference) << c.name;
        // "Wave 3" has six characters, but the space draws nothing.
        EXPECT_EQ(b->getGlyphs().size(), 5u) << c.name;
        auto* face = dynamic_cast<TrueTypeFont*>(a->getFont());
        ASSERT_NE(face, nullptr);
        EXPECT_NE(face->fontFile(), path) << c.name;
        EXPECT_EQ(log.lines().size(), 1u) << c.name;
        EXPECT_EQ(log.count("[" + path + "]"), 1u) << c.name;
    }
}

TEST_F(DamagedFontTest, DamagedOutlinesKeepTheMetricsAndDrawBlank) {
    Bytes face = bundledFace();
    auto [at, len] = table(face, "glyf");
    // Stops the test before the fill below could write past the end of the buffer.
    ASSERT_LE(at + len, face.size());
    std::memset(&face[at], 0xFF, len);  // every glyph a composite of itself, endlessly
    std::string path = write("outlines.ttf", face);
    const Size reference = Label::createWithSystemFont("Wave 3", "Arial", 16)->getContentSize();
    LogCapture log;
    auto l = Label::createWithTTF({path, 16}, "Wave 3");
    ASSERT_TRUE(l);
    EXPECT_EQ(dynamic_cast<TrueTypeFont*>(l->getFont())->fontFile(), path);
    EXPECT_EQ(l->getContentSize(), reference);  // advances and kerning live outside the outlines
    EXPECT_TRUE(l->getGlyphs().empty());
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.count("[" + path + "]"), 1u);
}

TEST_F(DamagedFontTest, ADamagedBundledFaceGivesWayToTheSystemCopy) {
    // The folder is private to the fixture, so a throwaway file is written to learn its path. The
    // fonts folder has to exist first, because opening a stream does not create directories.
    fs::create_directories(fs::path(write("x", "")).parent_path() / "fonts");
    std::string damaged = write(kBundledFontPath, bundledFace().substr(0, 500));
    // Two parent steps remove the file name and its folder, leaving the root under which
    // kBundledFontPath leads to the damaged copy. That root must win over the existing ones for
    // the test to reach it.
    FileUtils::instance().addSearchPath(fs::path(damaged).parent_path().parent_path().string() + "/", true);
    LogCapture log;
    auto l = Label::createWithSystemFont("Wave 3", "Arial", 16);
    ASSERT_TRUE(l);
    EXPECT_EQ(dynamic_cast<TrueTypeFont*>(l->getFont())->fontFile(), BW_DEFAULT_FONT);
    EXPECT_GT(l->getContentSize().width, 0);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.count("[" + damaged + "]"), 1u);
}

TEST_F(DamagedFontTest, FacesFromBytesAreCheckedTheSameWay) {
    const Bytes good = bundledFace();
    LogCapture log;
    // With no file involved, the name passed in is what the log line shows in brackets.
    EXPECT_FALSE(TrueTypeFont::fromData({good.begin(), good.begin() + 500}, "cut", 12));
    EXPECT_TRUE(log.contains("[cut]"));
    auto whole = TrueTypeFont::fromData({good.begin(), good.end()}, "whole", 12);
    ASSERT_TRUE(whole);
    GlyphInfo g;
    EXPECT_TRUE(whole->glyph('A', g));
    EXPECT_GT(g.advance, 0);
}

}  // namespace
