#pragma once
// A picture that quads sample. Headless, a texture from a file knows only its size (read
// from the image header); pixels are decoded when a window backend first asks for them.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace bw {

// Pictures wider or higher than this are refused before decoding (RGBA at this size is
// already 256 MB); a damaged header may claim millions of pixels a side.
constexpr int kMaxImageSide = 8192;

// Width, height and channel count from an image header, without decoding. False when the
// data is not a PNG or JPEG picture, or is larger than kMaxImageSide a side; `problem` then
// says which.
struct ImageInfo {
    int width = 0, height = 0, channels = 0;
    const char* problem = "";
};
bool readImageInfo(const std::string& fullPath, ImageInfo& out);
bool readImageInfo(const uint8_t* data, size_t size, ImageInfo& out);
// Decodes a whole picture to RGBA8 with premultiplied alpha. False (and `out` empty) when
// it cannot be decoded or its size is not the `expected` one read from its header.
bool decodeImage(const uint8_t* data, size_t size, const ImageInfo& expected, std::vector<uint8_t>& out);

class Texture : public Ref {
public:
    // Generated content (font pages): RGBA8, premultiplied, width × height × 4 bytes.
    using PixelSource = std::function<std::vector<uint8_t>()>;

    // From a resolved file path whose header has already been read.
    static IntrusivePtr<Texture> createFromFile(const std::string& fullPath, const ImageInfo& info);
    static IntrusivePtr<Texture> createGenerated(const std::string& key, int width, int height, PixelSource source);

    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    Size getContentSize() const { return Size(static_cast<float>(_width), static_cast<float>(_height)); }
    // Pixels per design unit: 2 for a picture drawn at twice the design size, whose frames
    // then show at the size of their 1x twins.
    float getContentScale() const { return _contentScale; }
    void setContentScale(float scale) { _contentScale = scale > 0 ? scale : 1.0f; }
    // The cache key: the resolved file path, or the generator's key.
    const std::string& getPath() const { return _path; }
    bool isGenerated() const { return static_cast<bool>(_source); }

    // RGBA8 with premultiplied alpha (matching the default blend), decoded on first use;
    // empty when decoding fails (logged once).
    const std::vector<uint8_t>& pixels();
    // Generated textures whose content grew: drop the pixels and bump the version so a
    // backend re-uploads.
    void invalidatePixels();
    uint32_t contentVersion() const { return _version; }

    Texture() = default;

private:
    std::string _path;
    int _width = 0, _height = 0;
    float _contentScale = 1.0f;
    PixelSource _source;
    std::vector<uint8_t> _pixels;
    bool _decoded = false;
    uint32_t _version = 1;
};

}  // namespace bw
