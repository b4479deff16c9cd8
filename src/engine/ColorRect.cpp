/*
 * Draws the node's content size as one flat quad, taking colour and opacity from the displayed
 * values at draw time.
 */
#include "engine/ColorRect.h"

#include "engine/DrawCommand.h"
#include "engine/Renderer.h"

namespace bw {

IntrusivePtr<ColorRect> ColorRect::create(const Color3B& color, uint8_t opacity, const Size& size) {
    auto r = make_intrusive<ColorRect>();
    r->setColor(color);
    r->setOpacity(opacity);
    r->setContentSize(size);
    return r;
}

void ColorRect::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    const Size& s = getContentSize();
    if (s.width <= 0 || s.height <= 0) return;
    QuadCommand cmd;
    // The corners go in a zigzag, not round the edge, and cmd.corners keeps that order: two along
    // y = 0, then two along y = height.
    const Vec2 local[4] = {{0, 0}, {s.width, 0}, {0, s.height}, {s.width, s.height}};
    for (int i = 0; i < 4; ++i) cmd.corners[i] = nodeToWorld.apply(local[i]);
    cmd.color = getDisplayedColor();
    cmd.opacity = getDisplayedOpacity();
    cmd.blend = BlendFunc::alphaNonPremultiplied();
    cmd.nodeId = id();
    renderer.addQuad(cmd);
}

}  // namespace bw
