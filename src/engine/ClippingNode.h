#pragma once
// Clips its subtree (its own drawing included) to a rectangle given in its own coordinates.
// The rectangle goes to world space as the bounding box of its transformed corners and is
// intersected with any clip already in force; the outer clip applies again after the subtree.
#include "engine/Node.h"

namespace bw {

class ClippingNode : public Node {
public:
    static IntrusivePtr<ClippingNode> create();
    static IntrusivePtr<ClippingNode> create(const Rect& region);

    void setClippingRegion(const Rect& region) { _region = region; }
    const Rect& getClippingRegion() const { return _region; }
    // Off: the subtree draws unclipped (an outer clip still applies).
    void setClippingEnabled(bool on) { _enabled = on; }
    bool isClippingEnabled() const { return _enabled; }

    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

private:
    Rect _region;
    bool _enabled = true;
};

}  // namespace bw
