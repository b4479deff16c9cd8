#include "engine/Texture.h"

#include <stb_image.h>

#include "engine/Log.h"

namespace bw {

bool readImageInfo(const std::string& fullPath, ImageInfo& out) {
    int w = 0, h = 0, c = 0;
    if (fullPath.empty() || !stbi_info(fullPath.c_str(), &w, &h, &c) || w <= 0 || h <= 0) return false;
    out.width = w;
    out.height = h;
    out.channels = c;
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
    const size_t expected = static_cast<size_t>(_width) * static_cast<size_t>(_height) * 4;
    if (_source) {
        _pixels = _source();
        if (_pixels.size() != expected) _pixels.assign(expected, 0);
        return _pixels;
    }
    int w = 0, h = 0, c = 0;
    stbi_uc* data = stbi_load(_path.c_str(), &w, &h, &c, 4);
    if (!data || w != _width || h != _height) {
        logf("cannot decode texture [%s]", _path.c_str());
        if (data) stbi_image_free(data);
        _pixels.clear();
        return _pixels;
    }
    _pixels.assign(data, data + expected);
    stbi_image_free(data);
    for (size_t i = 0; i < _pixels.size(); i += 4) {
        unsigned a = _pixels[i + 3];
        for (size_t k = 0; k < 3; ++k) _pixels[i + k] = static_cast<uint8_t>((_pixels[i + k] * a + 127) / 255);
    }
    return _pixels;
}

void Texture::invalidatePixels() {
    _pixels.clear();
    _pixels.shrink_to_fit();
    _decoded = false;
    ++_version;
}

}  // namespace bw
