#pragma once
// A chunk: a 32-bit little-endian length followed by that many bytes.
#include <cstddef>
#include <cstdint>

#include "storage/CryptoData.h"

// A read position inside a byte range; reads never go past `size`.
struct ChunkCursor {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t pos = 0;

    ChunkCursor(const uint8_t* d, size_t s) : data(d), size(s) {}
    explicit ChunkCursor(const CryptoData& bytes) : data(bytes.data()), size(bytes.size()) {}
    bool atEnd() const { return pos >= size; }
    size_t remaining() const { return pos < size ? size - pos : 0; }
};

// Appends one chunk holding `data` to `out`.
void writeChunk(const CryptoData& data, CryptoData& out);
// Reads (or passes over) the chunk at the cursor and advances it. False, with the cursor
// left where it was, when the length field is cut short or the length runs past the end.
bool readChunk(CryptoData& out, ChunkCursor& cursor);
bool skipChunk(ChunkCursor& cursor);
