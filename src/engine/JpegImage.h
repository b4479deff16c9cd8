#pragma once
// JPEG pictures (the map pictures) through libjpeg, which is made for damaged files; any
// error or warning of the decoder counts as damage, so a picture decodes whole or not at all.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bw {

// True when the bytes start like a JPEG file (SOI marker).
bool looksLikeJpeg(const uint8_t* data, size_t size);
// Size from the header. False when the header is damaged.
bool readJpegSize(const uint8_t* data, size_t size, int& width, int& height);
bool readJpegSize(const std::string& fullPath, int& width, int& height);
// RGBA8 rows from the top, opaque; only when the header's size is within `maxSide` a side.
bool decodeJpeg(const uint8_t* data, size_t size, int maxSide, std::vector<uint8_t>& rgba, int& width, int& height);

}  // namespace bw
