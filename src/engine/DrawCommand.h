#pragma once
// One entry of the backend-neutral draw list. Plain data only: a window backend executes
// the list as it stands, a test reads it.
#include <cstdint>

#include "engine/Geometry.h"

namespace bw {

class Texture;

enum class DrawCommandType : uint8_t {
    Quad,      // a textured (or flat) quadrilateral
    PushClip,  // from here on, clip to `clip` (already intersected with any outer clip)
    PopClip,   // back to the outer state: `clip` when `clipActive`, else no clipping
};

// Corner order of a quad: bottom left, bottom right, top left, top right. A backend draws
// it as the triangles (0, 1, 2) and (2, 1, 3); a triangle is a quad whose corners 2 and 3
// coincide (radial progress timers emit those).
enum QuadCorner { BL = 0, BR = 1, TL = 2, TR = 3 };

// Fields ordered so that no padding falls between them: the list is written and read once
// per quad per frame.
struct QuadCommand {
    Vec2 corners[4];    // world coordinates (design units, y up)
    Vec2 texCoords[4];  // normalised texture coordinates, v = 0 at the texture's top row
    Rect textureRect;   // the source region in texture pixels (origin top left), as stored
    const Texture* texture = nullptr;  // null: a flat colour quad; alive while its node is
    uint32_t textureId = 0;            // texture->id(), 0 without a texture
    uint32_t nodeId = 0;   // the node that drew it (Ref id)
    float globalZ = 0;     // effective global z it was sorted by
    BlendFunc blend;
    Color3B color;
    uint8_t opacity = 255;
    bool textureRotated = false;
    bool nearest = false;  // pixelated (nearest) instead of smoothed (linear) sampling
};

struct DrawCommand {
    QuadCommand quad;     // Quad only
    Rect clip;            // PushClip: the new clip; PopClip: the restored clip
    DrawCommandType type = DrawCommandType::Quad;
    bool clipActive = false;  // PopClip: whether a clip remains after it
};

}  // namespace bw
