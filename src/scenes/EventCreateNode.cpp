/*
 * Attaches prepared nodes and freshly loaded ones to the event's target. Inline descriptions
 * become nodes while the event is being read, whereas file paths are only stored and then loaded
 * during execute. Both kinds go through attach, which places the node and derives its drawing
 * order from the final position.
 */
#include "scenes/EventCreateNode.h"

#include <climits>
#include <cmath>

#include "core/Convert.h"
#include "scenes/NodeExt.h"
#include "scenes/xmlLoader.h"

void EventCreateNode::execute(NodeExt* owner) {
    bw::Node* target = getTarget(owner);
    if (!target) return;
    for (const auto& node : nodes) {
        // An inline node that still has a parent is skipped, so running the event again does not
        // add it twice.
        if (node && !node->getParent()) attach(owner, target, node.get());
    }
    for (const auto& file : files) {
        IntrusivePtr<bw::Node> node;
        {
            // The scope covers the loading alone and ends before the node is attached.
            xmlLoader::DirectoryScope provider(owner);
            node = xmlLoader::load_node(file);
        }
        if (node) attach(owner, target, node.get());
    }
}

void EventCreateNode::attach(NodeExt* owner, bw::Node* target, bw::Node* node) {
    target->addChild(node);
    if (method == 0) {
        bw::Node* ownerNode = owner ? owner->as_node_pointer() : nullptr;
        const bw::Vec2 base = ownerNode ? ownerNode->getPosition() : bw::Vec2();
        // With the owner at (100, 50), offset (10, 0) and the node's own (5, 5), the node lands at
        // (115, 55). The z-order below reads this new y, so placement has to come first: an
        // additional order of 10 gives 10 - 55 = -45.
        node->setPosition(base + offset + node->getPosition());
    }
    // Lower on the screen means in front.
    const double z = static_cast<double>(additionalZOrder) - node->getPositionY();
    // Converting a double outside the int range is undefined, hence the clamp; NaN would pass
    // through it unpredictably and becomes 0.
    node->setLocalZOrder(static_cast<int>(std::isnan(z) ? 0.0 : std::fmax(std::fmin(z, INT_MAX), INT_MIN)));
}

void EventCreateNode::setParam(const std::string& name, const std::string& value) {
    if (name == "additionalzorder") {
        additionalZOrder = strToInt(value);
    } else if (name == "posinfo_offset") {
        offset = strToPoint(value);
    } else if (name == "posinfo_method") {
        method = 0;  // the only placement there is
    } else {
        EventBase::setParam(name, value);
    }
}

std::string EventCreateNode::getParam(const std::string& name) {
    if (name == "additionalzorder") return toStr(additionalZOrder);
    if (name == "posinfo_offset") return toStr(offset);
    if (name == "posinfo_method") return toStr(method);
    return EventBase::getParam(name);
}

bool EventCreateNode::loadXmlEntity(const std::string& tag, const pugi::xml_node& element) {
    if (tag == "node") {
        // A description that yields no node is dropped, yet the tag still counts as handled.
        if (auto node = xmlLoader::load_node(element)) nodes.push_back(node);
        return true;
    }
    if (tag == "nodes") {
        for (pugi::xml_node child : element.children()) {
            if (child.type() != pugi::node_element) continue;
            if (auto node = xmlLoader::load_node(child)) nodes.push_back(node);
        }
        return true;
    }
    if (tag == "path") {
        files.push_back(element.attribute("file").as_string());
        return true;
    }
    return EventBase::loadXmlEntity(tag, element);
}
