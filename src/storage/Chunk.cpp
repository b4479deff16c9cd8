/*
 * Writes, reads and skips length-prefixed blocks of bytes. Reading and skipping share chunkBody,
 * which checks the length field and works out the body's range without moving the cursor; the
 * callers advance it only on success.
 */
#include "storage/Chunk.h"

namespace {

constexpr size_t kLengthSize = 4;

// The body range of the chunk at the cursor; false when it does not fit in the data.
bool chunkBody(const ChunkCursor& cursor, size_t& bodyStart, size_t& bodyLength) {
    if (cursor.remaining() < kLengthSize) return false;
    const uint8_t* p = cursor.data + cursor.pos;
    const uint64_t length = static_cast<uint64_t>(p[0]) | (static_cast<uint64_t>(p[1]) << 8) |
                            (static_cast<uint64_t>(p[2]) << 16) | (static_cast<uint64_t>(p[3]) << 24);
    // The test above keeps this subtraction from wrapping. A length of 5 needs 9 bytes remaining,
    // and a length of 0 is a valid empty chunk.
    if (length > cursor.remaining() - kLengthSize) return false;
    bodyStart = cursor.pos + kLengthSize;
    bodyLength = static_cast<size_t>(length);
    return true;
}

}  // namespace

void writeChunk(const CryptoData& data, CryptoData& out) {
    const uint32_t n = static_cast<uint32_t>(data.size());
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>((n >> (8 * i)) & 0xff));
    out.insert(out.end(), data.begin(), data.end());
}

bool readChunk(CryptoData& out, ChunkCursor& cursor) {
    size_t start = 0, length = 0;
    if (!chunkBody(cursor, start, length)) return false;
    out.assign(cursor.data + start, cursor.data + start + length);
    cursor.pos = start + length;
    return true;
}

bool skipChunk(ChunkCursor& cursor) {
    size_t start = 0, length = 0;
    if (!chunkBody(cursor, start, length)) return false;
    cursor.pos = start + length;
    return true;
}
