#pragma once
// Children that scroll at their own rates: each child sits at offset + ratio × P relative
// to the scene, where P is the parallax node's absolute position (its position plus those
// of its ancestors). Ratio 1 moves a child with the node, 0 keeps it still on screen.
#include <unordered_map>

#include "engine/Node.h"

namespace bw {

class ParallaxNode : public Node {
public:
    static IntrusivePtr<ParallaxNode> create();

    using Node::addChild;
    void addChild(Node* child, int localZOrder, const Vec2& ratio, const Vec2& offset);
    // Plain additions get ratio (1, 1) and their current position as offset.
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren(bool cleanup = true) override;

    // False (and zeros) for a node that is not a parallax child of this one.
    bool getChildParallax(const Node* child, Vec2& ratio, Vec2& offset) const;

    // Places the children for the current absolute position (also done on every visit).
    void updateChildPositions();
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

private:
    struct Placement {
        Vec2 ratio;
        Vec2 offset;
    };
    Vec2 absolutePosition() const;
    Placement placementFor(const Node* child) const;

    std::unordered_map<uint32_t, Placement> _placements;  // by child id
};

}  // namespace bw
