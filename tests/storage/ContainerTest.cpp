/*
 * Exercises chunk framing and the named-entry containers built on it, in memory and on disk. Small
 * helpers join byte buffers, so a test can take intact output from makeContainer or forge damage
 * chunk by chunk. An entry is a name chunk followed by a body chunk, and entries can be joined end
 * to end. Damage and harmless absence both read back as empty, so captured log lines tell them
 * apart.
 */
#include <gtest/gtest.h>

#include "TempDir.h"
#include "engine/Log.h"
#include "storage/Chunk.h"
#include "storage/Container.h"
#include "storage/Scramble.h"
#include "storage/Settings.h"

namespace {

CryptoData bytes(const std::string& s) { return CryptoData(s); }

CryptoData chunk(const CryptoData& body) {
    CryptoData out;
    writeChunk(body, out);
    return out;
}

CryptoData concat(std::initializer_list<CryptoData> parts) {
    CryptoData out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A little-endian 32-bit length field with any value, for forging damaged files.
CryptoData lengthField(uint32_t n) {
    CryptoData out;
    // Low byte first: 1000 (0x3e8) becomes e8 03 00 00.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(n >> (8 * i)));
    return out;
}

}  // namespace

TEST(Chunk, ReadsBackWhatWasWrittenAndStopsAtDamage) {
    CryptoData file = concat({chunk(bytes("one")), chunk(bytes("")), chunk(bytes("three"))});
    ChunkCursor cursor(file);
    CryptoData out;
    ASSERT_TRUE(readChunk(out, cursor));
    EXPECT_EQ(out.str(), "one");
    // The middle chunk is empty but still has its length field, so it takes a skip of its own to
    // reach "three".
    ASSERT_TRUE(skipChunk(cursor));
    ASSERT_TRUE(readChunk(out, cursor));
    EXPECT_EQ(out.str(), "three");
    EXPECT_TRUE(cursor.atEnd());
    EXPECT_FALSE(readChunk(out, cursor));

    // The field promises ten bytes and only five follow. Both calls must refuse and leave the
    // cursor where it was.
    CryptoData cut = concat({lengthField(10), bytes("short")});
    ChunkCursor c2(cut);
    EXPECT_FALSE(readChunk(out, c2));
    EXPECT_FALSE(skipChunk(c2));
    EXPECT_EQ(c2.pos, 0u);
}

TEST(Container, EntriesOfEveryLengthUpTo64RoundTrip) {
    for (size_t n = 0; n <= 64; ++n) {
        CryptoData body;
        // Steps of 7 keep the bytes of one body distinct, so a swapped byte shows. The value wraps
        // after i = 36: 3 is followed by 252.
        for (size_t i = 0; i < n; ++i) body.push_back(static_cast<uint8_t>(255 - i * 7));
        const CryptoData file = makeContainer("entry.xml", body);
        EXPECT_EQ(readFromBuffer(file, "entry.xml", "mem"), body) << n;
        std::vector<ContainerEntry> entries;
        ASSERT_TRUE(parseContainer(file, entries));
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].name, "entry.xml");
    }
}

TEST(Container, PicksTheFirstMatchingEntryOfMany) {
    // Whole containers joined together form one valid file. With "a" present twice, the earlier
    // entry wins.
    const CryptoData file = concat({makeContainer("a", bytes("first a")), makeContainer("b", bytes("the b")),
                                    makeContainer("a", bytes("second a"))});
    EXPECT_EQ(readFromBuffer(file, "a", "mem").str(), "first a");
    EXPECT_EQ(readFromBuffer(file, "b", "mem").str(), "the b");
    EXPECT_TRUE(readFromBuffer(file, "c", "mem").empty());
    EXPECT_TRUE(readFromBuffer(file, "A", "mem").empty());
}

TEST(Container, DamagedContainersYieldEmptyAndSaySo) {
    const CryptoData good = makeContainer("name", bytes("<root/>"));
    const CryptoData nameChunk = chunk(encode(bytes("name")));
    struct Case {
        const char* what;
        CryptoData file;
    };
    // The cut at nameChunk.size() + 6 keeps the name, the body's four length bytes and two bytes
    // of content. The forged blocks pass a count of 7 because a zero byte would otherwise end the
    // string early. Their lengths read fe ff ff ff as -2, and 40 00 00 00 as 64 where two bytes
    // follow.
    const Case cases[] = {
        {"length field cut short", CryptoData(good.begin(), good.begin() + 2)},
        {"truncated in the body", CryptoData(good.begin(), good.end() - 3)},
        {"truncated after the name", CryptoData(good.begin(), good.begin() + static_cast<long>(nameChunk.size()) + 6)},
        {"entry without a body", nameChunk},
        {"chunk length past the end", concat({nameChunk, lengthField(1000), bytes("abc")})},
        {"chunk length 0xffffffff", concat({nameChunk, lengthField(0xffffffffu), bytes("abc")})},
        {"negative block length", concat({nameChunk, chunk(bytes(std::string("\x01\xfe\xff\xff\xff" "xy", 7)))})},
        {"block length past its chunk", concat({nameChunk, chunk(bytes(std::string("\x01\x40\x00\x00\x00" "xy", 7)))})},
        {"block header cut short", concat({nameChunk, chunk(bytes("\x01\x02"))})},
        {"damaged name block", concat({chunk(bytes("\x03\x09")), chunk(encode(bytes("<root/>")))})},
        {"trailing garbage", concat({good, bytes("\x01")})},
    };
    for (const auto& c : cases) {
        bw::LogCapture log;
        // With trailing garbage the wanted entry is itself intact, yet the result must be empty:
        // one bad chunk refuses the whole file.
        EXPECT_TRUE(readFromBuffer(c.file, "name", "damaged.dat").empty()) << c.what;
        EXPECT_TRUE(log.contains("[damaged.dat]")) << c.what;
        std::vector<ContainerEntry> entries;
        EXPECT_FALSE(parseContainer(c.file, entries)) << c.what;
    }
}

TEST(Container, OldFilesWithEmptyBlocksStillRead) {
    // Earlier writers stored data of four bytes or fewer as an empty block.
    const CryptoData file = concat({chunk(encode(bytes("name"))), chunk(CryptoData())});
    bw::LogCapture log;
    EXPECT_TRUE(readFromBuffer(file, "name", "old.dat").empty());
    EXPECT_TRUE(log.lines().empty());
}

TEST(Container, FilesWriteAtomicallyAndOnlyTheLastWriteRemains) {
    TempDir dir;
    const std::string path = dir.file("c.dat");
    ASSERT_TRUE(appendToFile(path, "first", bytes("one body"), true));
    // This call replaces the whole file instead of adding an entry, so "first" is gone afterwards.
    ASSERT_TRUE(appendToFile(path, "second", bytes("two body"), true));
    EXPECT_TRUE(readFromFile(path, "first").empty());
    EXPECT_EQ(readFromFile(path, "second").str(), "two body");
    EXPECT_FALSE(dir.exists("c.dat.tmp"));
}

TEST(Container, MissingFileIsEmptyWithoutComplaint) {
    TempDir dir;
    bw::LogCapture log;
    EXPECT_TRUE(readFromFile(dir.file("none.dat"), "x").empty());
    EXPECT_TRUE(log.lines().empty());
}

TEST(Container, UnwritableTargetIsReportedNotSilent) {
    TempDir dir;
    bw::LogCapture log;
    EXPECT_FALSE(appendToFile(dir.file("no/such/folder/c.dat"), "x", bytes("data")));
    EXPECT_TRUE(log.contains("no/such/folder/c.dat]"));
}

TEST(Container, FilesOverTheSizeCapAreRefusedUnread) {
    TempDir dir;
    const std::string path = dir.file("big.dat");
    ASSERT_TRUE(appendToFile(path, "x", CryptoData(std::string(2000, 'z'))));
    // The cap is shared by the whole process, so it must be reset before the test ends. The checks
    // in between use EXPECT, which carries on after a failure and so lets the reset run.
    settings::setMaxContainerBytes(1000);
    bw::LogCapture log;
    EXPECT_TRUE(readFromFile(path, "x").empty());
    EXPECT_TRUE(log.contains("too large"));
    settings::resetStorageSettings();
    EXPECT_EQ(readFromFile(path, "x").size(), 2000u);
}
