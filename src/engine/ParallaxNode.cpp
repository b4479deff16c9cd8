/*
 * Keeps a ratio and an offset per child, keyed by child id, and turns them into child positions
 * whenever the node's absolute position may have changed. The add overrides record a placement
 * around the base insertion, the remove overrides drop it, and visit recomputes positions before
 * the base class draws. Since a recorded child is placed again on each visible visit, moving it
 * directly does not last.
 */
#include "engine/ParallaxNode.h"

namespace bw {

IntrusivePtr<ParallaxNode> ParallaxNode::create() { return make_intrusive<ParallaxNode>(); }

void ParallaxNode::addChild(Node* child, int localZOrder, const Vec2& ratio, const Vec2& offset) {
    if (!child || child == this) return;
    Node::addChild(child, localZOrder);  // may first detach it from us, dropping an old record
    _placements[child->id()] = {ratio, offset};
    updateChildPositions();
}

ParallaxNode::Placement ParallaxNode::placementFor(const Node* child) const {
    auto it = _placements.find(child->id());
    // Re-adding a current child, say to change its z, thus keeps its ratio and offset.
    if (it != _placements.end() && child->getParent() == this) return it->second;
    return {Vec2(1, 1), child->getPosition()};
}

void ParallaxNode::addChild(Node* child, int localZOrder) {
    if (!child || child == this) return;
    // Read before the base call, which may detach the child and erase its record.
    Placement pl = placementFor(child);
    Node::addChild(child, localZOrder);
    _placements[child->id()] = pl;
}

void ParallaxNode::addChild(Node* child, int localZOrder, int tag) {
    if (!child || child == this) return;
    Placement pl = placementFor(child);
    Node::addChild(child, localZOrder, tag);
    _placements[child->id()] = pl;
}

void ParallaxNode::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child || child == this) return;
    Placement pl = placementFor(child);
    Node::addChild(child, localZOrder, name);
    _placements[child->id()] = pl;
}

void ParallaxNode::removeChild(Node* child, bool cleanup) {
    if (child && child->getParent() == this) _placements.erase(child->id());
    Node::removeChild(child, cleanup);
}

void ParallaxNode::removeAllChildren(bool cleanup) {
    _placements.clear();
    Node::removeAllChildren(cleanup);
}

bool ParallaxNode::getChildParallax(const Node* child, Vec2& ratio, Vec2& offset) const {
    ratio = offset = Vec2();
    if (!child || child->getParent() != this) return false;
    auto it = _placements.find(child->id());
    if (it == _placements.end()) return false;
    ratio = it->second.ratio;
    offset = it->second.offset;
    return true;
}

Vec2 ParallaxNode::absolutePosition() const {
    Vec2 p = getPosition();
    // Sums translations only; the scale and rotation of ancestors are not applied.
    for (const Node* n = getParent(); n; n = n->getParent()) p += n->getPosition();
    return p;
}

void ParallaxNode::updateChildPositions() {
    const Vec2 p = absolutePosition();
    forEachChild([&](Node* c) {
        auto it = _placements.find(c->id());
        if (it == _placements.end()) return;
        const Placement& pl = it->second;
        // Relative to this node, so that its own translation is undone and replaced by ratio × P.
        Vec2 target(-p.x + p.x * pl.ratio.x + pl.offset.x, -p.y + p.y * pl.ratio.y + pl.offset.y);
        // With P.x 100, ratio 0.5 and offset 20, the target is -100 + 50 + 20 = -30, which lands
        // at 70 in the scene.
        if (c->getPosition() != target) c->setPosition(target);
    });
}

void ParallaxNode::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (isVisible()) updateChildPositions();
    Node::visit(renderer, parentToWorld);
}

}  // namespace bw
