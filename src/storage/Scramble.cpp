/*
 * Turns data into scrambled blocks that describe themselves, and back. Encoding draws a transform
 * number, records it with the length in the header and passes the bytes through that transform;
 * decoding takes both from the block and needs nothing else. The one piece of shared state is the
 * random generator, seeded from the clock on first use unless seedScramble replaces the seed.
 */
#include "storage/Scramble.h"

#include <chrono>
#include <limits>

#include "engine/Log.h"
#include "engine/Random.h"

namespace {

uint8_t rotl(uint8_t b, int n) { return static_cast<uint8_t>((b << n) | (b >> (8 - n))); }
uint8_t rotr(uint8_t b, int n) { return static_cast<uint8_t>((b >> n) | (b << (8 - n))); }

bw::Rand48& scrambleRandom() {
    static bw::Rand48 r(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    return r;
}

}  // namespace

uint8_t encode(int t, uint8_t b) {
    switch (t) {
        case 1: return static_cast<uint8_t>(b ^ 0x5C);
        case 2: return rotl(b, 3);
        case 3: return static_cast<uint8_t>(b + 0x9D);
        case 4: return rotl(static_cast<uint8_t>(b ^ 0xA5), 5);
        default: return b;
    }
}

uint8_t decode(int t, uint8_t b) {
    switch (t) {
        case 1: return static_cast<uint8_t>(b ^ 0x5C);
        case 2: return rotr(b, 3);
        case 3: return static_cast<uint8_t>(b - 0x9D);
        // Undoes the two steps of encode in the opposite order: 0x00 encodes to 0xA5 and then
        // 0xB4, so 0xB4 must rotate back to 0xA5 before the XOR gives 0x00.
        case 4: return static_cast<uint8_t>(rotr(b, 5) ^ 0xA5);
        default: return b;
    }
}

int generateKey() { return scrambleRandom().next31() % 4 + 1; }

void seedScramble(uint64_t seed) { scrambleRandom().seed48(seed); }

CryptoData encode(const CryptoData& data) {
    // The length field is a signed 32-bit value.
    if (data.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
        bw::logf("data of [%zu] bytes is too large for a scrambled block", data.size());
        // A written block has at least five bytes, so an empty result can only mean refusal.
        return {};
    }
    const int t = generateKey();
    const uint32_t n = static_cast<uint32_t>(data.size());
    CryptoData block;
    block.reserve(kScrambleHeaderSize + data.size());
    block.push_back(static_cast<uint8_t>(t));
    for (int i = 0; i < 4; ++i) block.push_back(static_cast<uint8_t>((n >> (8 * i)) & 0xff));
    for (uint8_t b : data) block.push_back(encode(t, b));
    return block;
}

bool decode(const CryptoData& block, CryptoData& out) {
    // Clearing first means a refused block leaves no old data behind; the two arguments must be
    // different objects.
    out.clear();
    if (block.empty()) return true;
    if (block.size() < kScrambleHeaderSize) return false;
    const int t = block[0];
    uint32_t raw = 0;
    for (int i = 0; i < 4; ++i) raw |= static_cast<uint32_t>(block[1 + i]) << (8 * i);
    // Going through int32_t makes a stored 0xFFFFFFFF read as -1, which the check below refuses.
    // Bytes after the stated length are ignored.
    const int64_t n = static_cast<int32_t>(raw);
    const int64_t available = static_cast<int64_t>(block.size() - kScrambleHeaderSize);
    if (n < 0 || n > available) return false;
    out.resize(static_cast<size_t>(n));
    for (size_t i = 0; i < out.size(); ++i) out[i] = decode(t, block[kScrambleHeaderSize + i]);
    return true;
}

CryptoData decode(const CryptoData& block) {
    CryptoData out;
    if (!decode(block, out)) out.clear();
    return out;
}
