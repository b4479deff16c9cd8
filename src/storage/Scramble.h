#pragma once
// The scrambled block: one transform number, the plain length, then every byte passed
// through one of four invertible byte transforms chosen at random per block.
#include <cstdint>

#include "storage/CryptoData.h"

// Transform t (1 to 4) of one byte, and its inverse; any other t leaves the byte as it is.
uint8_t encode(int t, uint8_t byte);
uint8_t decode(int t, uint8_t byte);

// A transform number 1 to 4 from the scramble's own generator. It never draws from the
// gameplay stream, so writing a file cannot change a seeded battle.
int generateKey();
// Reseeds the scramble's generator (tests that want reproducible files).
void seedScramble(uint64_t seed);

// Header size of a block: the transform number and the 32-bit length.
constexpr size_t kScrambleHeaderSize = 5;

// Scrambles any data, empty included (a block with length 0).
CryptoData encode(const CryptoData& data);
// Unscrambles a block; false when it is damaged (a header cut short, a negative length or
// a length past the end of the block). An empty block is empty data.
bool decode(const CryptoData& block, CryptoData& out);
// Convenience form: the plain data, or empty for a damaged block.
CryptoData decode(const CryptoData& block);
