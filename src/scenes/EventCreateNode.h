#pragma once
// Adds nodes to the target: nodes described inline (built once, when the list is read,
// and attached on the first run) and description files (built anew on every run).
#include <list>
#include <string>

#include "core/IntrusivePtr.h"
#include "engine/Geometry.h"
#include "engine/Node.h"
#include "scenes/EventBase.h"

class EventCreateNode : public EventBase {
public:
    void execute(NodeExt* owner) override;
    void setParam(const std::string& name, const std::string& value) override;
    std::string getParam(const std::string& name) override;
    // "node" (one description), "nodes" (each child a description), "path" ("file").
    bool loadXmlEntity(const std::string& tag, const pugi::xml_node& element) override;

private:
    // Adds the node to the target, placed at the owner's position + offset + its own
    // position, drawn in front of nodes above it.
    void attach(NodeExt* owner, bw::Node* target, bw::Node* node);

    bw::Vec2 offset;
    int method = 0;
    std::list<IntrusivePtr<bw::Node>> nodes;
    std::list<std::string> files;
    int additionalZOrder = 0;
};
