#pragma once
// The mix-in that makes a node scriptable from its description: named actions, named
// event lists, a parameter bag, property links to descendants, its own property
// handling and callbacks by name.
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "core/ParamCollection.h"
#include "engine/Action.h"
#include "engine/Node.h"
#include "scenes/CallbackContracts.h"
#include "scenes/EventBase.h"
#include "scenes/NodeKinds.h"

// A property name of the owner that lands on a descendant's property.
struct PropertyLink {
    std::string name;
    std::string target;    // node path from the owner
    std::string property;  // property name on the target
};

class NodeExt {
public:
    NodeExt();
    NodeExt(const NodeExt&) = delete;
    NodeExt& operator=(const NodeExt&) = delete;

    // The node this extension is part of (null when it is not part of a node).
    virtual bw::Node* as_node_pointer();
    // "runevent:NAME" runs the event list NAME of this node; "openurl:ADDRESS" opens the
    // address. Empty for anything else. Classes add their own names and fall back here.
    virtual NodeCallback get_callback_by_description(const std::string& name);
    // The names above, as data for content checks.
    static const CallbackNames& callbackNames();
    virtual ~NodeExt();
    virtual bool init();
    // "folder/file" (no "/" added when the folder ends with one; an empty folder: the file).
    virtual void load(const std::string& folder, const std::string& file);
    virtual void load(const std::string& path);
    // Applies the element to this node with this node as the innermost callback provider.
    virtual void load(const pugi::xml_node& element);
    // A class's own meaning of a built-in property; false lets the builder apply its own.
    virtual bool setProperty(int id, const std::string& value);
    // Names outside the built-in table; the base follows the property links.
    virtual bool setProperty(const std::string& name, const std::string& value);
    // Extra sections of the description; the base takes "paramcollection" and
    // "propertylinks".
    virtual bool loadXmlEntity(const std::string& tag, const pugi::xml_node& element);

    // Runs the event list; false (nothing logged) when there is none of that name.
    bool runEvent(std::string_view name);
    // The prototype of a named action, or null.
    IntrusivePtr<bw::Action> getAction(const std::string& name) const;
    bw::Node* getChildByPath(const std::string& path);
    bw::Node* getChildByPath(const std::list<int>& tags);
    ParamCollection& getParamCollection() { return params; }
    const ParamCollection& getParamCollection() const { return params; }
    // Transparent, so that a name put together in a buffer needs no string of its own.
    using EventTable = std::map<std::string, EventsList, std::less<>>;
    using ActionTable = std::map<std::string, IntrusivePtr<bw::Action>>;
    bool hasEvent(std::string_view name) const { return events && events->find(name) != events->end(); }
    const EventTable& getEvents() const;

    void loadActions(const pugi::xml_node& element);
    void loadEvents(const pugi::xml_node& element);
    void loadParams(const pugi::xml_node& element);
    void loadPropertyLinks(const pugi::xml_node& element);

    // Callbacks hold this id rather than a pointer: a button may outlive the node that
    // answered its callback name.
    uint32_t extensionId() const { return _extensionId; }
    static NodeExt* findAlive(uint32_t id);

protected:
    // Shared by the nodes built from one description (the tables of a kept document's
    // section that nothing in them can tell apart), copied when one node changes its own.
    // Null: none.
    std::shared_ptr<const EventTable> events;
    std::shared_ptr<const ActionTable> actions;
    std::map<std::string, PropertyLink> propertyLinks;
    ParamCollection params;

private:
    EventTable& ownEvents();
    ActionTable& ownActions();

    uint32_t _extensionId;
    // Emptied copies of running lists, reused so that running an event does not allocate.
    std::vector<EventsList> _spareLists;
};
