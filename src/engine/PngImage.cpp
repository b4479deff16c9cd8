#include "engine/PngImage.h"

#include <png.h>

#include <cstring>

namespace bw {

namespace {

// Reads the header into `image`; the caller frees it.
bool begin(png_image& image, const uint8_t* data, size_t size) {
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    return looksLikePng(data, size) && png_image_begin_read_from_memory(&image, data, size) != 0;
}

bool sizeOf(png_image& image, int& width, int& height, int& channels) {
    // libpng itself refuses more than a million pixels a side; int is safe.
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    channels = static_cast<int>(PNG_IMAGE_SAMPLE_CHANNELS(image.format));
    return width > 0 && height > 0;
}

}  // namespace

bool looksLikePng(const uint8_t* data, size_t size) { return size >= 8 && png_sig_cmp(data, 0, 8) == 0; }

bool readPngSize(const uint8_t* data, size_t size, int& width, int& height, int& channels) {
    png_image image;
    bool ok = begin(image, data, size) && sizeOf(image, width, height, channels);
    png_image_free(&image);
    return ok;
}

bool readPngSize(const std::string& fullPath, int& width, int& height, int& channels) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    bool ok = png_image_begin_read_from_file(&image, fullPath.c_str()) != 0 && sizeOf(image, width, height, channels);
    png_image_free(&image);
    return ok;
}

bool decodePng(const uint8_t* data, size_t size, int maxSide, std::vector<uint8_t>& rgba, int& width, int& height) {
    rgba.clear();
    png_image image;
    int w = 0, h = 0, c = 0;
    if (!begin(image, data, size) || !sizeOf(image, w, h, c) || w > maxSide || h > maxSide) {
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    rgba.resize(PNG_IMAGE_SIZE(image));
    // A warning (a damaged ancillary chunk, say) still gives the whole picture; only errors fail.
    if (png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) == 0 || PNG_IMAGE_FAILED(image)) {
        png_image_free(&image);
        rgba.clear();
        return false;
    }
    png_image_free(&image);
    width = w;
    height = h;
    return true;
}

}  // namespace bw
