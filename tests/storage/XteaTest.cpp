/*
 * Checks the block cipher, the helpers that pack text into 32-bit words, sealed amounts, and the
 * settings that supply the key text and device id. An amount is sealed into two words that verify
 * only under the same key text; a pair that fails reads as zero. Settings are shared by the whole
 * process, so tests that change them reset them before they end.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/Log.h"
#include "storage/Settings.h"
#include "storage/Xtea.h"

TEST(Xtea, ZeroKeyAndBlockGiveTheKnownBlock) {
    uint32_t v[2] = {0, 0};
    const uint32_t key[4] = {0, 0, 0, 0};
    xtea::crypt(v, key);
    EXPECT_EQ(v[0], 0xe59622aau);
    EXPECT_EQ(v[1], 0x45f3616cu);
}

TEST(Xtea, DecryptUndoesCrypt) {
    const uint32_t keys[][4] = {{0, 0, 0, 0}, {1, 2, 3, 4}, {0xffffffffu, 0x80000000u, 0x7fffffffu, 0x12345678u}};
    const uint32_t blocks[][2] = {{0, 0}, {1, 1}, {0xdeadbeefu, 0xcafebabeu}, {0xffffffffu, 0}};
    for (const auto& key : keys)
        for (const auto& block : blocks) {
            // The cipher works in place, so it gets a copy and the original stays for comparison.
            uint32_t v[2] = {block[0], block[1]};
            xtea::crypt(v, key);
            EXPECT_FALSE(v[0] == block[0] && v[1] == block[1]);
            xtea::decrypt(v, key);
            EXPECT_EQ(v[0], block[0]);
            EXPECT_EQ(v[1], block[1]);
        }
}

TEST(Xtea, WordHelpersAreLittleEndianAndStayInsideTheText) {
    EXPECT_EQ(xtea::char4ToUint32("\x01\x02\x03\x04", 0), 0x04030201u);
    EXPECT_EQ(xtea::char4ToUint32("ab", 0), 0x00006261u);
    // Only "ef" is left from position 4, so the two upper bytes are zero.
    EXPECT_EQ(xtea::char4ToUint32("abcdef", 4), 0x00006665u);
    EXPECT_EQ(xtea::char4ToUint32("abc", 10), 0u);

    std::string text(6, '.');
    // The word holds "abcd", but only positions 4 and 5 exist, so "ab" is written and the text
    // does not grow.
    xtea::unit32ToCahr4(0x64636261u, text, 4);
    EXPECT_EQ(text, "....ab");
}

TEST(Xtea, KeyTextConvertsToWordsAndBack) {
    uint32_t key[4];
    xtea::convertKeyToXtea("0123456789abcdefIGNORED", key);
    std::string back;
    xtea::convertKeyFromXtea(back, key);
    EXPECT_EQ(back, "0123456789abcdef");

    // "shor" fills the first word, leaving "t" for the second.
    xtea::convertKeyToXtea("short", key);
    EXPECT_EQ(key[1], 0x74u);  // "t", zero-padded
    EXPECT_EQ(key[2], 0u);
    EXPECT_EQ(key[3], 0u);
}

TEST(Xtea, SealedAmountsVerifyAndForgeriesReadAsZero) {
    for (int amount : {0, 1, 250, 1000000, 2147483647}) {
        auto [l, r] = xtea::sealAmount(amount);
        EXPECT_EQ(xtea::unsealAmount(l, r), amount);
    }
    auto [l, r] = xtea::sealAmount(500);
    bw::LogCapture log;
    EXPECT_EQ(xtea::unsealAmount(l + 1, r), 0);
    EXPECT_EQ(xtea::unsealAmount(500, 1), 0);  // a plain amount typed into the file
    EXPECT_TRUE(log.contains("[500:1]"));
}

TEST(Settings, CipherKeyComesFromTheSetting) {
    // This pair is sealed under the default key and kept, to show at the end that the reset brings
    // that key back.
    auto [l, r] = xtea::sealAmount(42);
    settings::setCipherKeyText("another 32-character key text!!!");
    auto [l2, r2] = xtea::sealAmount(42);
    EXPECT_FALSE(l == l2 && r == r2);
    EXPECT_EQ(xtea::unsealAmount(l2, r2), 42);
    settings::resetStorageSettings();
    EXPECT_EQ(settings::cipherKeyText().size(), 32u);
    EXPECT_EQ(xtea::unsealAmount(l, r), 42);
}

TEST(Settings, DeviceIdIsBuiltInOrFromTheEnvironment) {
    settings::resetStorageSettings();
    unsetenv("BULWARKIA_DEVICE_ID");
    EXPECT_EQ(settings::defaultDeviceId().size(), 26u);
    setenv("BULWARKIA_DEVICE_ID", "test-device", 1);
    // Reset after changing the environment, so that the id read earlier cannot stand in for the
    // new one.
    settings::resetStorageSettings();
    EXPECT_EQ(settings::defaultDeviceId(), "test-device");
    unsetenv("BULWARKIA_DEVICE_ID");
    settings::resetStorageSettings();
    settings::setDefaultDeviceId("set-by-code");
    EXPECT_EQ(settings::defaultDeviceId(), "set-by-code");
    settings::resetStorageSettings();
}
