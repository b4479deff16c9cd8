/*
 * Enciphers pairs of 32-bit words and seals wallet amounts with them. The key text becomes four
 * little-endian words, fetched from the settings for each amount, and the amount travels beside a
 * constant 1 that serves as the check when unsealing. The arithmetic is on uint32_t, so wrapping
 * modulo 2^32 is part of the cipher.
 */
#include "storage/Xtea.h"

#include "engine/Log.h"
#include "storage/Settings.h"

namespace xtea {

namespace {
constexpr uint32_t kDelta = 0x9E3779B9u;
constexpr uint32_t kCycles = 32;
}  // namespace

void crypt(uint32_t* v, const uint32_t* key) {
    uint32_t v0 = v[0], v1 = v[1], sum = 0;
    for (uint32_t i = 0; i < kCycles; ++i) {
        v0 += ((v1 << 4) ^ (v1 >> 5)) + (sum ^ v1) + key[sum & 3];
        sum += kDelta;
        v1 += (v0 ^ sum) + key[(sum >> 11) & 3] + ((v0 << 4) ^ (v0 >> 5));
    }
    v[0] = v0;
    v[1] = v1;
}

void decrypt(uint32_t* v, const uint32_t* key) {
    // The sum that crypt ends with, 0xC6EF3720 after wrapping. Each pass undoes v1 before v0 and
    // steps the sum back between them, the exact reverse of crypt, so the sum ends at 0.
    uint32_t v0 = v[0], v1 = v[1], sum = kDelta * kCycles;
    for (uint32_t i = 0; i < kCycles; ++i) {
        v1 -= (v0 ^ sum) + key[(sum >> 11) & 3] + ((v0 << 4) ^ (v0 >> 5));
        sum -= kDelta;
        v0 -= key[sum & 3] + (sum ^ v1) + ((v1 << 4) ^ (v1 >> 5));
    }
    v[0] = v0;
    v[1] = v1;
}

uint32_t char4ToUint32(const std::string& text, size_t position) {
    uint32_t word = 0;
    for (size_t i = 0; i < 4; ++i) {
        size_t at = position + i;
        if (at < position || at >= text.size()) break;  // past the end (or wrapped)
        // Going through unsigned char stops a byte of 0x80 or above from being sign-extended over
        // the higher bytes. The text "abcd" gives 0x64636261.
        word |= static_cast<uint32_t>(static_cast<unsigned char>(text[at])) << (8 * i);
    }
    return word;
}

void unit32ToCahr4(uint32_t word, std::string& text, size_t position) {
    for (size_t i = 0; i < 4; ++i) {
        size_t at = position + i;
        if (at < position || at >= text.size()) break;
        text[at] = static_cast<char>((word >> (8 * i)) & 0xff);
    }
}

void convertKeyToXtea(const std::string& text, uint32_t* key) {
    for (size_t i = 0; i < 4; ++i) key[i] = char4ToUint32(text, i * 4);
}

void convertKeyFromXtea(std::string& text, const uint32_t* key) {
    // Sized first, because unit32ToCahr4 writes only to positions that already exist.
    text.assign(16, '\0');
    for (size_t i = 0; i < 4; ++i) unit32ToCahr4(key[i], text, i * 4);
}

std::pair<uint32_t, uint32_t> sealAmount(int amount) {
    auto key = settings::cipherKey();
    uint32_t v[2] = {static_cast<uint32_t>(amount), 1u};
    crypt(v, key.data());
    return {v[0], v[1]};
}

int unsealAmount(uint32_t left, uint32_t right) {
    auto key = settings::cipherKey();
    uint32_t v[2] = {left, right};
    decrypt(v, key.data());
    if (v[1] != 1u) {
        bw::logf("sealed amount [%u:%u] does not verify; read as 0", left, right);
        return 0;
    }
    return static_cast<int>(v[0]);
}

}  // namespace xtea
