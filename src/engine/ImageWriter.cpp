#include "engine/ImageWriter.h"

#include <stb_image_write.h>

#include "engine/Texture.h"

namespace bw {

namespace {
// Nothing the game could read back (and no row stride that overflows the writer's int).
bool writableSize(int width, int height) {
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide;
}
}  // namespace

bool writeJpg(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb, int quality) {
    if (!writableSize(width, height) || rgb.size() < static_cast<size_t>(width) * height * 3) return false;
    return stbi_write_jpg(path.c_str(), width, height, 3, rgb.data(), quality) != 0;
}

bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    if (!writableSize(width, height) || rgba.size() < static_cast<size_t>(width) * height * 4) return false;
    return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

}  // namespace bw
