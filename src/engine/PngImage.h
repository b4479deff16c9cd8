#pragma once
// PNG pictures through libpng (made for damaged files): a picture decodes whole or not at all.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bw {

// True when the bytes start with the PNG signature.
bool looksLikePng(const uint8_t* data, size_t size);
// Size and channel count from the header. False when the header is damaged.
bool readPngSize(const uint8_t* data, size_t size, int& width, int& height, int& channels);
bool readPngSize(const std::string& fullPath, int& width, int& height, int& channels);
// RGBA8 rows from the top, straight alpha; only when the header's size is within `maxSide`
// a side.
bool decodePng(const uint8_t* data, size_t size, int maxSide, std::vector<uint8_t>& rgba, int& width, int& height);

}  // namespace bw
