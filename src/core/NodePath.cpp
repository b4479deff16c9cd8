/*
 * Walks the node tree by path or by tags, and tests points against a node's box. Both walks hold
 * one current node, replace it at each step and give null once a step fails.
 */
#include "core/NodePath.h"

#include <vector>

#include "core/Convert.h"
#include "engine/Director.h"
#include "engine/Node.h"

bw::Node* getNodeByPath(bw::Node* root, const std::string& path) {
    std::vector<std::string> pieces;
    split(pieces, path, '/');
    bw::Node* node = root;
    for (const std::string& piece : pieces) {
        if (piece.empty()) {
            // Works from a null start too, so "/hud" can be resolved without a node. An empty
            // piece in mid-path, as in "a//b", also jumps to the scene.
            bw::Scene* scene = node ? node->getScene() : nullptr;
            node = scene ? scene : bw::Director::instance().getRunningScene();
        } else if (piece == "..") {
            node = node ? node->getParent() : nullptr;
        } else if (piece != ".") {
            node = node ? node->getChildByName(piece) : nullptr;
        }
        if (!node) return nullptr;
    }
    return node;
}

bw::Node* getNodeByTagsPath(bw::Node* root, const std::list<int>& tags) {
    bw::Node* node = root;
    for (int tag : tags) {
        if (!node) return nullptr;
        node = node->getChildByTag(tag);
    }
    // An empty list gives the start node; a failed last step gives null here.
    return node;
}

bool checkPointInNode(bw::Node* node, const bw::Vec2& point, int) {
    if (!node) return false;
    for (const bw::Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    bw::Rect box = node->getBoundingBox();
    // Points on an edge miss, so a box without width or height is never hit.
    return box.getMinX() < point.x && point.x < box.getMaxX() && box.getMinY() < point.y &&
           point.y < box.getMaxY();
}
