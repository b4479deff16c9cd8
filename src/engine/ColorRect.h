#pragma once
// A flat-coloured rectangle of its content size: panels, bars and backdrops.
#include "engine/Node.h"

namespace bw {

class ColorRect : public Node {
public:
    static IntrusivePtr<ColorRect> create(const Color3B& color, uint8_t opacity, const Size& size);
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
};

}  // namespace bw
