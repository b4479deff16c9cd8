#pragma once
// Touch, key and wheel dispatch to listeners attached to nodes.
namespace bw {

class Node;

class EventDispatcher {
public:
    virtual ~EventDispatcher() = default;
    // A node going away drops its listeners.
    virtual void removeListenersForNode(Node* node) { (void)node; }
};

}  // namespace bw
