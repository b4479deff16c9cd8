// Bitmap font texts (.fnt) from arbitrary bytes, with a real 64 × 64 page picture beside
// them: parsing and laying out must never crash, and every glyph kept must lie inside its
// page. Seeds: the test fonts.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/BitmapFont.h"
#include "engine/FileUtils.h"
#include "engine/ImageWriter.h"
#include "engine/Log.h"
#include "engine/TextLayout.h"

namespace {
std::string folder;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    bw::setLogSink([](const std::string&) {});
    std::string pattern = (std::filesystem::temp_directory_path() / "bw-fuzz-fnt-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    folder = pattern + "/";
    const std::vector<uint8_t> white(64 * 64 * 4, 255);
    // The fixture fonts' page is "font.png".
    if (!bw::writePng(folder + "font.png", 64, 64, white)) std::abort();
    bw::FileUtils::instance().setSearchPaths({folder});
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    bw::IntrusivePtr<bw::BitmapFont> font = bw::BitmapFont::parse(text, folder + "fuzz.fnt", bw::Vec2(1, 2));
    if (!font) return 0;
    if (!(font->lineHeight() > 0)) __builtin_trap();
    const bw::TextLayout laid = bw::layoutText(*font, "AV abc\nxyz 0123456789 \xC3\xA9", 40, bw::TextHAlignment::RIGHT);
    for (const bw::LaidGlyph& g : laid.glyphs) {
        if (!g.texture) __builtin_trap();
        if (g.texRect.getMinX() < 0 || g.texRect.getMinY() < 0 ||
            g.texRect.getMaxX() > static_cast<float>(g.texture->getPixelsWide()) ||
            g.texRect.getMaxY() > static_cast<float>(g.texture->getPixelsHigh()))
            __builtin_trap();
    }
    return 0;
}
