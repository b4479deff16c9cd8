/*
 * Packs pictures into a single RGBA page and describes the result as property-list text and as a
 * sheet to look at. `packAtlas` checks and trims the pictures, tries growing page sizes until
 * stb_rect_pack places them all, then copies the visible pixels and records where each went.
 * `atlasPlistText` and `contactSheet` read the finished page, so they come after a successful
 * `packAtlas`.
 */
#include "app/art/AtlasPacker.h"

#include <algorithm>
#include <cstdio>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
#pragma GCC diagnostic pop

namespace art {

namespace {

struct Trim {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // visible pixels [x0, x1) × [y0, y1)
};

// Starts from an inverted box (minimum at the picture's size, maximum at 0), so the first pixel
// with any alpha sets all four sides. A single visible pixel at (3, 5) gives x 3 to 4 and y 5 to
// 6.
Trim visibleRegion(const Picture& p) {
    Trim t{p.width, p.height, 0, 0};
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (p.rgba[(static_cast<size_t>(y) * p.width + x) * 4 + 3] != 0) {
                t.x0 = std::min(t.x0, x);
                t.y0 = std::min(t.y0, y);
                t.x1 = std::max(t.x1, x + 1);
                t.y1 = std::max(t.y1, y + 1);
            }
    // A fully clear picture keeps one clear pixel, so its frame still exists.
    if (t.x1 <= t.x0) t = {0, 0, std::min(1, p.width), std::min(1, p.height)};
    return t;
}

// `%g` drops trailing zeros: 3 is written "3" and -1.5 is written "-1.5".
std::string number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

}  // namespace

// Padding is not counted as used, so tightly packed pages still stay below 1. A page without size
// gives 0 instead of a division by zero.
double AtlasPage::fillRatio() const {
    if (width <= 0 || height <= 0) return 0;
    double used = 0;
    for (const PackedFrame& f : frames) used += static_cast<double>(f.width) * f.height;
    return used / (static_cast<double>(width) * height);
}

// On failure `page` keeps its old content, since it is replaced after a fitting size is found.
bool packAtlas(const std::vector<Picture>& input, const PackOptions& options, AtlasPage& page, std::string& error) {
    std::vector<const Picture*> pictures;
    for (const Picture& p : input) pictures.push_back(&p);
    std::sort(pictures.begin(), pictures.end(), [](const Picture* a, const Picture* b) { return a->name < b->name; });

    std::vector<Trim> trims;
    std::vector<stbrp_rect> rects;
    double area = 0;
    for (size_t i = 0; i < pictures.size(); ++i) {
        const Picture& p = *pictures[i];
        if (p.width <= 0 || p.height <= 0 || p.rgba.size() != static_cast<size_t>(p.width) * p.height * 4) {
            error = "picture [" + p.name + "] has no pixels";
            return false;
        }
        trims.push_back(visibleRegion(p));
        const Trim& t = trims.back();
        stbrp_rect r{};
        // The id indexes both `pictures` and `trims`; it ties a rectangle to its picture whatever
        // order the rectangles are in.
        r.id = static_cast<int>(i);
        // The border is reserved on both sides: a region 10 wide with padding 2 takes 14, so
        // neighbouring frames stay at least 4 pixels apart.
        r.w = t.x1 - t.x0 + 2 * options.padding;
        r.h = t.y1 - t.y0 + 2 * options.padding;
        area += static_cast<double>(r.w) * r.h;
        rects.push_back(r);
    }

    // Pages grow 64x64, 128x64, 128x128, … : the smallest that holds everything.
    int width = 64, height = 64;
    auto grow = [&] {
        if (width == height) width *= 2;
        else height *= 2;
    };
    while (width < options.maxPageSize && static_cast<double>(width) * height < area) grow();
    // The area is just a lower bound, as shapes may not fit together. An area of 5000 skips 64x64
    // (4096) and starts at 128x64 (8192); if the packer fails there, 128x128 is next.
    for (;; grow()) {
        if (width > options.maxPageSize || height > options.maxPageSize) {
            error = "the pictures do not fit one page of " + std::to_string(options.maxPageSize) + " pixels";
            return false;
        }
        // With as many nodes as the page is wide, stb_rect_pack need not round widths up to save
        // nodes. The context points into this array, so it must outlive the packing call.
        std::vector<stbrp_node> nodes(static_cast<size_t>(width));
        stbrp_context context;
        stbrp_init_target(&context, width, height, nodes.data(), width);
        // The packer returns nonzero when all rectangles were placed. Without pictures it is not
        // called, and the page is clear and has no frames.
        if (rects.empty() || stbrp_pack_rects(&context, rects.data(), static_cast<int>(rects.size()))) break;
        for (stbrp_rect& r : rects) r.was_packed = 0;
    }

    page = AtlasPage();
    page.width = width;
    page.height = height;
    page.rgba.assign(static_cast<size_t>(width) * height * 4, 0);
    // Back to id order, which is name order, so `frames` is sorted by name.
    std::sort(rects.begin(), rects.end(), [](const stbrp_rect& a, const stbrp_rect& b) { return a.id < b.id; });
    for (const stbrp_rect& r : rects) {
        const Picture& p = *pictures[static_cast<size_t>(r.id)];
        const Trim& t = trims[static_cast<size_t>(r.id)];
        PackedFrame f;
        f.name = p.name;
        // The packer placed the padded rectangle; the picture starts one padding further in.
        f.x = r.x + options.padding;
        f.y = r.y + options.padding;
        f.width = t.x1 - t.x0;
        f.height = t.y1 - t.y0;
        f.sourceWidth = p.width;
        f.sourceHeight = p.height;
        // Distance between the two centres. In a picture 10 wide with columns 2 to 6 visible, the
        // trimmed centre is 4 and the offset -1. Rows count downwards, so y is subtracted the
        // other way round: rows 0 to 4 of 10 give +3.
        f.offsetX = (t.x0 + f.width / 2.0f) - p.width / 2.0f;
        f.offsetY = p.height / 2.0f - (t.y0 + f.height / 2.0f);
        for (int y = 0; y < f.height; ++y) {
            const uint8_t* from = &p.rgba[(static_cast<size_t>(t.y0 + y) * p.width + t.x0) * 4];
            std::copy(from, from + static_cast<size_t>(f.width) * 4,
                      &page.rgba[(static_cast<size_t>(f.y + y) * width + f.x) * 4]);
        }
        page.frames.push_back(std::move(f));
    }
    return true;
}

// Names are written without XML escaping, so they must not contain characters such as `&` or `<`.
std::string atlasPlistText(const AtlasPage& page, const std::string& textureFileName) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                      "  <key>frames</key>\n  <dict>\n";
    for (const PackedFrame& f : page.frames) {
        out += "    <key>" + f.name + "</key>\n    <dict>\n";
        out += "      <key>frame</key><string>{{" + std::to_string(f.x) + "," + std::to_string(f.y) + "},{" +
               std::to_string(f.width) + "," + std::to_string(f.height) + "}}</string>\n";
        out += "      <key>offset</key><string>{" + number(f.offsetX) + "," + number(f.offsetY) + "}</string>\n";
        out += "      <key>rotated</key><false/>\n";
        out += "      <key>sourceSize</key><string>{" + std::to_string(f.sourceWidth) + "," +
               std::to_string(f.sourceHeight) + "}</string>\n";
        out += "    </dict>\n";
    }
    out += "  </dict>\n  <key>metadata</key>\n  <dict>\n    <key>textureFileName</key><string>" + textureFileName +
           "</string>\n    <key>size</key><string>{" + std::to_string(page.width) + "," +
           std::to_string(page.height) + "}</string>\n  </dict>\n</dict>\n</plist>\n";
    return out;
}

std::vector<uint8_t> contactSheet(const AtlasPage& page) {
    const int w = page.width, h = page.height;
    std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = (static_cast<size_t>(y) * w + x) * 4;
            const float back = ((x / 8 + y / 8) % 2) ? 200.0f : 150.0f;
            const float a = page.rgba[i + 3] / 255.0f;
            // Straight alpha blending: a clear pixel shows the checkerboard, an opaque one the
            // picture.
            for (int c = 0; c < 3; ++c) out[i + c] = static_cast<uint8_t>(page.rgba[i + c] * a + back * (1 - a));
            out[i + 3] = 255;
        }
    // Outlines lie one pixel outside their frames and can fall off the page when there is no
    // padding, so such dots are dropped.
    auto dot = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        uint8_t* p = &out[(static_cast<size_t>(y) * w + x) * 4];
        p[0] = 255, p[1] = 0, p[2] = 255;
    };
    for (const PackedFrame& f : page.frames) {
        for (int x = f.x - 1; x <= f.x + f.width; ++x) dot(x, f.y - 1), dot(x, f.y + f.height);
        for (int y = f.y - 1; y <= f.y + f.height; ++y) dot(f.x - 1, y), dot(f.x + f.width, y);
    }
    return out;
}

}  // namespace art
