#include "engine/ImageWriter.h"

#include <stb_image_write.h>

namespace bw {

bool writeJpg(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb, int quality) {
    if (width <= 0 || height <= 0 || rgb.size() < static_cast<size_t>(width) * height * 3) return false;
    return stbi_write_jpg(path.c_str(), width, height, 3, rgb.data(), quality) != 0;
}

bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) return false;
    return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

}  // namespace bw
