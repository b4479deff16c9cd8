#pragma once
// Packing rendered pictures into one atlas page in the engine's property-list format
// (engine/AtlasFile.h): each picture is trimmed to its visible pixels, kept with a clear
// border against bleeding, and placed with stb_rect_pack. Input order does not matter:
// pictures are placed in name order, so the same pictures always give the same bytes.
#include <cstdint>
#include <string>
#include <vector>

namespace art {

struct Picture {
    std::string name;
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // rows from the top
};

struct PackedFrame {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;  // trimmed region in the page
    float offsetX = 0, offsetY = 0;           // trimmed centre from the original's, y up
    int sourceWidth = 0, sourceHeight = 0;
};

struct AtlasPage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    std::vector<PackedFrame> frames;  // in name order
    // Packed picture area over page area.
    double fillRatio() const;
};

struct PackOptions {
    int padding = 2;         // clear pixels around every frame
    int maxPageSize = 2048;  // page sides are powers of two up to this
};

// False with `error` when a picture cannot fit the largest page or has no pixels.
bool packAtlas(const std::vector<Picture>& pictures, const PackOptions& options, AtlasPage& page,
               std::string& error);

// The property-list text of a page whose picture is `textureFileName`.
std::string atlasPlistText(const AtlasPage& page, const std::string& textureFileName);

// The page over a checkerboard with every frame outlined: a picture to look at, not load.
std::vector<uint8_t> contactSheet(const AtlasPage& page);

}  // namespace art
