#pragma once
// Node events: small commands that event lists of a description run on a node (run an
// action, set a property, play a sound...). Created by tag name through the factory.
#include <list>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "core/IntrusivePtr.h"
#include "engine/Node.h"
#include "engine/Ref.h"

class NodeExt;

class EventBase : public bw::Ref {
public:
    ~EventBase() override = default;
    // `owner` is the node extension that runs the list.
    virtual void execute(NodeExt* owner) = 0;
    // "target" (node path from the owner) and "targettags" (comma-separated tags, followed
    // child by child); other names belong to the event kinds.
    virtual void setParam(const std::string& name, const std::string& value);
    // The text of a parameter as set; the base answers "target" and "targettags".
    virtual std::string getParam(const std::string& name) = 0;
    virtual bool loadXmlEntity(const std::string& tag, const pugi::xml_node& element);
    // True when the event, once its parameters are set, keeps nothing of the owner that
    // runs it and nothing drawn while it was set up: one such event can then serve every
    // node built from the same description. Kinds say so themselves.
    virtual bool isSharable() const { return false; }
    // The node reached through the tags when set, else through the path when set, else
    // the owner's own node.
    virtual bw::Node* getTarget(NodeExt* owner);
    const std::list<int>& getTagsToTarget() const { return targetTags; }
    void setTagsToTarget(const std::list<int>& tags) { targetTags = tags; }
    const std::string& getPathToTarget() const { return targetPath; }
    void setPathToTarget(const std::string& path) { targetPath = path; }

protected:
    std::list<int> targetTags;
    std::string targetPath;
};

// Events run front to back; none waits for another.
class EventsList : public std::vector<IntrusivePtr<EventBase>> {
public:
    void execute(NodeExt* owner) const;
    // The same for a list that is the caller's own copy, which no event can reach: no
    // further copy is made.
    void executeOwnCopy(NodeExt* owner) const;
};
