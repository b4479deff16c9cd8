// Pictures from arbitrary bytes: the header read and the decode must never read outside
// the data nor allocate for more than the largest picture allowed, and a decode must give
// exactly the pixels its header promised. Seeds: the test pictures and a tiny JPEG.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Log.h"
#include "engine/Texture.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    bw::setLogSink([](const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    bw::ImageInfo info;
    if (!bw::readImageInfo(data, size, info)) return 0;
    if (info.width <= 0 || info.height <= 0 || info.width > bw::kMaxImageSide || info.height > bw::kMaxImageSide)
        __builtin_trap();
    // A header claiming a big picture in a few bytes would only measure the allocator.
    if (static_cast<size_t>(info.width) * static_cast<size_t>(info.height) > 1024 * 1024) return 0;
    std::vector<uint8_t> pixels;
    if (bw::decodeImage(data, size, info, pixels)) {
        if (pixels.size() != static_cast<size_t>(info.width) * static_cast<size_t>(info.height) * 4) __builtin_trap();
        for (size_t i = 0; i < pixels.size(); i += 4)
            if (pixels[i] > pixels[i + 3] || pixels[i + 1] > pixels[i + 3] || pixels[i + 2] > pixels[i + 3])
                __builtin_trap();  // premultiplied: no colour above its alpha
    } else if (!pixels.empty()) {
        __builtin_trap();
    }
    return 0;
}
