// Atlas descriptions from arbitrary text: whatever parses must describe finite regions of
// non-negative size, and the frames the cache would keep must be creatable. Seeds: the test
// atlases.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/AtlasFile.h"
#include "engine/Log.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"

namespace {
// False for NaN as well as for either infinity, in either component.
bool finite(const bw::Vec2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    bw::setLogSink([](const std::string&) {});
    return 0;
}

// A trap is how a broken promise of the parser reaches the fuzzer as a crash; a refused text that
// gives its reason is a normal result.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    bw::AtlasDesc desc;
    std::string error;
    if (!bw::parseAtlas(text, desc, error)) {
        if (error.empty()) __builtin_trap();  // a refusal always says why
        return 0;
    }
    // Static, so the 256x256 page of zero bytes is set up once and shared by later inputs.
    static bw::IntrusivePtr<bw::Texture> page =
        bw::Texture::createGenerated("fuzz-atlas", 256, 256, [] { return std::vector<uint8_t>(256 * 256 * 4); });
    for (const bw::AtlasFrameDesc& f : desc.frames) {
        // The finite checks are needed beside the sign checks because NaN < 0 is false.
        if (!finite(f.rect.origin) || !std::isfinite(f.rect.size.width) || !std::isfinite(f.rect.size.height) ||
            f.rect.size.width < 0 || f.rect.size.height < 0 || !finite(f.offset) || f.sourceSize.width < 0 ||
            f.sourceSize.height < 0 || !std::isfinite(f.sourceSize.width) || !std::isfinite(f.sourceSize.height))
            __builtin_trap();
        // A rotated frame covers its rect with the sides swapped: a 30x100 frame at x = 200
        // reaches 300 and is skipped, while unrotated it ends at 230. Lying outside the page is
        // not a failure.
        const float w = f.rotated ? f.rect.size.height : f.rect.size.width;
        const float h = f.rotated ? f.rect.size.width : f.rect.size.height;
        if (f.rect.origin.x >= 0 && f.rect.origin.y >= 0 && f.rect.origin.x + w <= 256 && f.rect.origin.y + h <= 256)
            bw::SpriteFrame::create(page.get(), f.rect, f.rotated, f.offset, f.sourceSize);
    }
    (void)bw::atlasTexturePath("images/atlas.plist", desc);
    return 0;
}
