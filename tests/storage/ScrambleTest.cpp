/*
 * Checks the byte scrambling from the single-byte transforms up to whole blocks with a header.
 * encode turns plain bytes into a block whose first byte lies from 1 to 4, and decode must restore
 * the bytes whichever value was drawn. Damaged blocks must fail and leave the output empty, and
 * encoding must not move the gameplay random stream.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/Random.h"
#include "storage/Scramble.h"

TEST(Scramble, EveryTransformIsABijectionWithItsInverse) {
    for (int t = 1; t <= 4; ++t) {
        // A set drops duplicates, so 256 entries at the end mean that no two bytes share an image.
        std::set<int> images;
        for (int b = 0; b < 256; ++b) {
            uint8_t e = encode(t, static_cast<uint8_t>(b));
            images.insert(e);
            EXPECT_EQ(decode(t, e), b) << "transform " << t << " byte " << b;
        }
        EXPECT_EQ(images.size(), 256u) << "transform " << t;
    }
}

TEST(Scramble, TransformsOutsideOneToFourLeaveBytesAlone) {
    for (int t : {0, 5, 255, -1})
        for (int b = 0; b < 256; b += 17) {
            EXPECT_EQ(encode(t, static_cast<uint8_t>(b)), b);
            EXPECT_EQ(decode(t, static_cast<uint8_t>(b)), b);
        }
}

TEST(Scramble, BlocksOfEveryLengthUpTo64RoundTrip) {
    for (size_t n = 0; n <= 64; ++n) {
        CryptoData plain;
        // The cast keeps the low eight bits: i = 7 gives 270, stored as 14.
        for (size_t i = 0; i < n; ++i) plain.push_back(static_cast<uint8_t>(i * 37 + 11));
        CryptoData block = encode(plain);
        ASSERT_EQ(block.size(), kScrambleHeaderSize + n);
        EXPECT_GE(block[0], 1);
        EXPECT_LE(block[0], 4);
        CryptoData back;
        ASSERT_TRUE(decode(block, back)) << n;
        EXPECT_EQ(back, plain) << n;
    }
}

TEST(Scramble, DataOfOneToFourBytesIsKept) {
    for (const char* text : {"a", "ab", "abc", "abcd"}) {
        EXPECT_EQ(decode(encode(CryptoData(std::string(text)))).str(), text);
    }
}

TEST(Scramble, DamagedBlocksAreRefused) {
    struct Case {
        const char* what;
        CryptoData block;
    };
    // The explicit lengths keep the zero bytes inside the strings. The literals are split before
    // abc because those letters are hex digits and would join the escape. In the third case the
    // length bytes say 9 but only three bytes follow.
    const Case cases[] = {
        {"header cut short", CryptoData(std::string("\x01\x02\x00\x00", 4))},
        {"negative length", CryptoData(std::string("\x01\xff\xff\xff\xff" "abc", 8))},
        {"length past the end", CryptoData(std::string("\x02\x09\x00\x00\x00" "abc", 8))},
        {"huge length", CryptoData(std::string("\x02\xff\xff\xff\x7f" "abc", 8))},
    };
    for (const auto& c : cases) {
        CryptoData out;
        EXPECT_FALSE(decode(c.block, out)) << c.what;
        EXPECT_TRUE(out.empty()) << c.what;
        EXPECT_TRUE(decode(c.block).empty()) << c.what;
    }
}

TEST(Scramble, RepeatedWritesUseDifferentTransformsButReadBackTheSame) {
    const CryptoData plain(std::string("<root><a value=\"1\"/></root>"));
    std::set<CryptoData> blocks;
    for (int i = 0; i < 64; ++i) {
        CryptoData block = encode(plain);
        EXPECT_EQ(decode(block), plain);
        blocks.insert(block);
    }
    // The choice for each write is not fixed, so the test asks only for two distinct blocks among
    // 64.
    EXPECT_GT(blocks.size(), 1u);
}

TEST(Scramble, DoesNotDrawFromTheGameplayStream) {
    bw::gameRandom().seed48(1234);
    const uint64_t before = bw::gameRandom().state();
    for (int i = 0; i < 10; ++i) encode(CryptoData(std::string("some data")));
    EXPECT_EQ(bw::gameRandom().state(), before);
}
