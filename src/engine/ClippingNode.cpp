/*
 * Wraps the normal node visit in a clip pushed to the renderer, so the rectangle limits what the
 * subtree draws in between.
 */
#include "engine/ClippingNode.h"

#include "engine/Renderer.h"

namespace bw {

IntrusivePtr<ClippingNode> ClippingNode::create() { return make_intrusive<ClippingNode>(); }

IntrusivePtr<ClippingNode> ClippingNode::create(const Rect& region) {
    IntrusivePtr<ClippingNode> n = create();
    n->setClippingRegion(region);
    return n;
}

void ClippingNode::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    if (!_enabled) {
        Node::visit(renderer, parentToWorld);
        return;
    }
    AffineTransform world = parentToWorld.concat(getNodeToParentTransform());
    renderer.pushClip(world.applyToRect(_region));
    Node::visit(renderer, parentToWorld);
    // Pairs with the push above; without it the clip would stay in force for nodes visited later.
    renderer.popClip();
}

}  // namespace bw
