/*
 * Reads picture headers, decodes pixels and holds textures that put off decoding until their
 * pixels are wanted. A texture starts with just a size and either a path or a pixel source; the
 * first pixels() call fills the buffer, which is kept until invalidatePixels. Pictures decoded
 * from files come out as four bytes per pixel with colours premultiplied by alpha.
 */
#include "engine/Texture.h"

#include <cstdint>

#include "engine/FileUtils.h"
#include "engine/JpegImage.h"
#include "engine/Log.h"
#include "engine/PngImage.h"

namespace bw {

namespace {
// Resets `out` first, so a refused picture has no leftover size, only the problem.
bool checkedInfo(bool ok, int w, int h, int c, ImageInfo& out) {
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
    // readJpegSize reports no channel count, so the assignment supplies it; being non-zero, it
    // keeps the condition true.
    bool ok = !fullPath.empty() && (readPngSize(fullPath, w, h, c) || (readJpegSize(fullPath, w, h) && (c = 3)));
    return checkedInfo(ok, w, h, c, out);
}

bool readImageInfo(const uint8_t* data, size_t size, ImageInfo& out) {
    int w = 0, h = 0, c = 0;
    bool ok = false;
    if (looksLikePng(data, size)) {
        ok = readPngSize(data, size, w, h, c);
    } else if (looksLikeJpeg(data, size)) {
        ok = readJpegSize(data, size, w, h);
        c = 3;
    }
    return checkedInfo(ok, w, h, c, out);
}

bool decodeImage(const uint8_t* data, size_t size, const ImageInfo& expected, std::vector<uint8_t>& out) {
    out.clear();
    int w = 0, h = 0;
    bool ok = false;
    if (looksLikePng(data, size)) {
        ok = decodePng(data, size, kMaxImageSide, out, w, h);
    } else if (looksLikeJpeg(data, size)) {
        ok = decodeJpeg(data, size, kMaxImageSide, out, w, h);  // opaque: premultiplied already
    }
    // A size other than the expected one counts as failure, and the buffer is emptied so that no
    // partial picture is left in it.
    if (!ok || w != expected.width || h != expected.height) {
        out.clear();
        return false;
    }
    for (size_t i = 0; i < out.size(); i += 4) {
        unsigned a = out[i + 3];
        if (a == 255) continue;
        // Adding 127 rounds to the nearest value: 200 at alpha 128 becomes 25727 / 255 = 100.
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
    // Set before the attempt, so a failed decode is not repeated on each call; the result stays
    // empty until invalidatePixels.
    _decoded = true;
    if (_source) {
        const size_t bytes = static_cast<size_t>(_width) * static_cast<size_t>(_height) * 4;
        _pixels = _source();
        // A source that returns the wrong number of bytes is replaced by zeros, which keeps the
        // buffer matched to the texture's size.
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
    // clear() alone would keep the memory allocated.
    _pixels.shrink_to_fit();
    _decoded = false;
    ++_version;
}

}  // namespace bw
