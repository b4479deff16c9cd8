#pragma once
// Stretch rule for fitting a node into a box: "200x40:min[maxx:1.5,miny:0.5]".
#include <string>

#include "engine/Geometry.h"

namespace bw {
class Node;
}

struct Strech {
    enum Mode { Min = 0, Max = 1, X = 2, Y = 3, XY = 4, None = 5 };

    int mode = None;
    bw::Size size;
    // Clamps on the resulting scale factors; -1 means unset.
    float maxX = -1;
    float maxY = -1;
    float minX = -1;
    float minY = -1;
};

// Size in point syntax, ":", a mode name, then an optional bracketed clamp list
// ("maxx", "maxu" (vertical maximum), "minx", "miny", then "max" and "min" for both axes).
Strech strToStrech(const std::string& text);
// Scales `node` so that its content fits the rule's box; nothing for a null node or an
// empty content size.
void strechNode(bw::Node* node, const Strech& rule);
