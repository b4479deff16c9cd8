#pragma once
// Node lookup by slash-separated path ("menu/play", "../title", "/hud/scores") or by a
// chain of tags, and hit testing through visible ancestors.
#include <list>
#include <string>

#include "engine/Geometry.h"

namespace bw {
class Node;
}

// ".." is the parent, "." stays, a name is the first direct child of that name, and an
// empty piece (a leading "/") is the scene holding the node, else the running scene.
// Null as soon as a step finds nothing; the start node itself for an empty path.
bw::Node* getNodeByPath(bw::Node* root, const std::string& path);

template <class T>
T* getNodeByPath(bw::Node* root, const std::string& path) {
    return dynamic_cast<T*>(getNodeByPath(root, path));
}

bw::Node* getNodeByTagsPath(bw::Node* root, const std::list<int>& tags);

// True when `node` and all its ancestors are visible and `point` (in the node's parent's
// coordinates) lies strictly inside its bounding box. The integer is unused.
bool checkPointInNode(bw::Node* node, const bw::Vec2& point, int unused = 0);
