#include "engine/Texture.h"

#include <stb_image.h>

#include <cstdint>

#include "engine/FileUtils.h"
#include "engine/JpegImage.h"
#include "engine/Log.h"

namespace bw {

namespace {
bool checkedInfo(int ok, int w, int h, int c, ImageInfo& out) {
    out = ImageInfo();
    if (!ok || w <= 0 || h <= 0) {
        out.problem = "not a PNG or JPEG picture";
        return false;
    }
    if (w > kMaxImageSide || h > kMaxImageSide) {
        out.problem = "larger than the largest picture allowed";
        return false;
    }
    out.width = w;
    out.height = h;
    out.channels = c;
    return true;
}
}  // namespace

bool readImageInfo(const std::string& fullPath, ImageInfo& out) {
    int w = 0, h = 0, c = 0;
    int ok = fullPath.empty() ? 0 : stbi_info(fullPath.c_str(), &w, &h, &c);
    if (!ok && !fullPath.empty() && readJpegSize(fullPath, w, h)) {
        ok = 1;
        c = 3;
    }
    return checkedInfo(ok, w, h, c, out);
}

bool readImageInfo(const uint8_t* data, size_t size, ImageInfo& out) {
    int w = 0, h = 0, c = 0;
    int ok = 0;
    if (looksLikeJpeg(data, size)) {
        ok = readJpegSize(data, size, w, h);
        c = 3;
    } else if (size > 0 && size <= static_cast<size_t>(INT32_MAX)) {
        ok = stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &c);
    }
    return checkedInfo(ok, w, h, c, out);
}

bool decodeImage(const uint8_t* data, size_t size, const ImageInfo& expected, std::vector<uint8_t>& out) {
    out.clear();
    if (size == 0 || size > static_cast<size_t>(INT32_MAX) || expected.width <= 0 || expected.height <= 0 ||
        expected.width > kMaxImageSide || expected.height > kMaxImageSide)
        return false;
    // The header decides how much the decoder allocates, so it is checked first.
    ImageInfo header;
    if (!readImageInfo(data, size, header) || header.width != expected.width || header.height != expected.height)
        return false;
    int w = 0, h = 0, c = 0;
    if (looksLikeJpeg(data, size)) {  // opaque: premultiplied already
        if (decodeJpeg(data, size, kMaxImageSide, out, w, h) && w == expected.width && h == expected.height)
            return true;
        out.clear();
        return false;
    }
    stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &c, 4);
    if (!pixels) return false;
    if (w != expected.width || h != expected.height) {
        stbi_image_free(pixels);
        return false;
    }
    out.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(pixels);
    for (size_t i = 0; i < out.size(); i += 4) {
        unsigned a = out[i + 3];
        for (size_t k = 0; k < 3; ++k) out[i + k] = static_cast<uint8_t>((out[i + k] * a + 127) / 255);
    }
    return true;
}

IntrusivePtr<Texture> Texture::createFromFile(const std::string& fullPath, const ImageInfo& info) {
    IntrusivePtr<Texture> t = make_intrusive<Texture>();
    t->_path = fullPath;
    t->_width = info.width;
    t->_height = info.height;
    return t;
}

IntrusivePtr<Texture> Texture::createGenerated(const std::string& key, int width, int height, PixelSource source) {
    IntrusivePtr<Texture> t = make_intrusive<Texture>();
    t->_path = key;
    t->_width = width;
    t->_height = height;
    t->_source = std::move(source);
    return t;
}

const std::vector<uint8_t>& Texture::pixels() {
    if (_decoded) return _pixels;
    _decoded = true;
    if (_source) {
        const size_t bytes = static_cast<size_t>(_width) * static_cast<size_t>(_height) * 4;
        _pixels = _source();
        if (_pixels.size() != bytes) _pixels.assign(bytes, 0);
        return _pixels;
    }
    // The file may have changed since its header was read: the decode checks the size again.
    std::vector<uint8_t> file = FileUtils::instance().getDataFromFile(_path);
    ImageInfo header;
    header.width = _width;
    header.height = _height;
    if (!decodeImage(file.data(), file.size(), header, _pixels)) logf("cannot decode texture [%s]", _path.c_str());
    return _pixels;
}

void Texture::invalidatePixels() {
    _pixels.clear();
    _pixels.shrink_to_fit();
    _decoded = false;
    ++_version;
}

}  // namespace bw
