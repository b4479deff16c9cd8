/*
 * Gives events their target lookup and their common parameters, and runs lists of events in order.
 * The target is worked out from the owner at each call, so a target moved or replaced between runs
 * is found afresh. Event kinds pass the names they don't handle down to here, where an unknown one
 * is ignored on writing and reads as empty text.
 */
#include "scenes/EventBase.h"

#include "core/Convert.h"
#include "core/NodePath.h"
#include "scenes/NodeExt.h"

void EventBase::setParam(const std::string& name, const std::string& value) {
    if (name == "target") {
        targetPath = value;
    } else if (name == "targettags") {
        std::list<std::string> pieces;
        split(pieces, value, ',');
        // A second "targettags" replaces the first: "3,7" gives the list 3, 7, which getParam
        // joins back into "3,7".
        targetTags.clear();
        for (const auto& piece : pieces) targetTags.push_back(strToInt(piece));
    }
}

std::string EventBase::getParam(const std::string& name) {
    if (name == "target") return targetPath;
    if (name == "targettags") {
        std::string text;
        for (int tag : targetTags) {
            if (!text.empty()) text += ',';
            text += std::to_string(tag);
        }
        return text;
    }
    return {};
}

bool EventBase::loadXmlEntity(const std::string&, const pugi::xml_node&) { return false; }

bw::Node* EventBase::getTarget(NodeExt* owner) {
    bw::Node* node = owner ? owner->as_node_pointer() : nullptr;
    if (!node) return nullptr;
    // Tags win over the path; when their lookup fails, the path is not tried.
    if (!targetTags.empty()) return getNodeByTagsPath(node, targetTags);
    if (!targetPath.empty()) return getNodeByPath(node, targetPath);
    return node;
}

void EventsList::execute(NodeExt* owner) const {
    // A copy: an event may change the list that runs it (or the owner that holds it).
    const std::vector<IntrusivePtr<EventBase>> events(begin(), end());
    for (const auto& event : events) {
        if (event) event->execute(owner);
    }
}

void EventsList::executeOwnCopy(NodeExt* owner) const {
    for (const auto& event : *this) {
        if (event) event->execute(owner);
    }
}
