#pragma once
// A 64-bit block cipher of the XTEA family (32 cycles, the XTEA constant, its own round
// function), used to keep wallet amounts unreadable in the save file.
#include <cstdint>
#include <string>
#include <utility>

namespace xtea {

// Encipher / decipher the two words v[0], v[1] in place with the four-word key.
void crypt(uint32_t* v, const uint32_t* key);
void decrypt(uint32_t* v, const uint32_t* key);

// Bytes position..position+3 of `text` as a little-endian word; bytes past the end count as 0.
uint32_t char4ToUint32(const std::string& text, size_t position);
// The reverse: writes the word's bytes at position..position+3, only where the text has them.
void unit32ToCahr4(uint32_t word, std::string& text, size_t position);
// The first 16 bytes of `text` (zero-padded) as four words, and back to a 16-byte text.
void convertKeyToXtea(const std::string& text, uint32_t* key);
void convertKeyFromXtea(std::string& text, const uint32_t* key);

// A wallet amount sealed as the block (amount, 1) under the configured key.
std::pair<uint32_t, uint32_t> sealAmount(int amount);
// The amount of a sealed block. The second word must decipher to 1; anything else is a
// forged or damaged value: it is logged and reads as 0.
int unsealAmount(uint32_t left, uint32_t right);

}  // namespace xtea
