/*
 * Fills a node's scripted parts from XML sections and runs them later by name. Loading a file or
 * an element enters the builder with this object as callback provider, while the section loaders
 * fill the event, action, parameter and link tables. Event and action tables may be shared between
 * nodes through SharedSections, so a change goes through ownEvents() or ownActions(), which copy a
 * shared table first. Callbacks carry an id that is looked up in one process-wide table of living
 * extensions when they fire. An event list runs from a copy, since an event may replace the table
 * or release the node.
 */
#include "scenes/NodeExt.h"

#include <cstring>
#include <unordered_map>

#include "core/FileLog.h"
#include "core/Macros.h"
#include "core/NodePath.h"
#include "core/RecycledNodes.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"
#include "factory/Factory.h"
#include "scenes/BuildReport.h"
#include "scenes/NodeBuilder.h"
#include "scenes/SharedSections.h"
#include "scenes/xmlLoader.h"

namespace {

using AliveTable = std::unordered_map<uint32_t, NodeExt*>;

struct AliveExtensions {
    AliveTable table;
    RecycledNodes<AliveTable> nodes;
};

// Built on first use, so an extension created during static initialisation already finds it; being
// complete before that extension is, it is also destroyed after it.
AliveExtensions& aliveExtensions() {
    static AliveExtensions extensions;
    return extensions;
}

AliveTable& alive() { return aliveExtensions().table; }

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

NodeExt::NodeExt() : _extensionId(bw::allocateTargetId()) {
    AliveExtensions& extensions = aliveExtensions();
    if (!extensions.nodes.emplace(extensions.table, _extensionId, this)) extensions.table[_extensionId] = this;
}

NodeExt::~NodeExt() {
    AliveExtensions& extensions = aliveExtensions();
    extensions.nodes.erase(extensions.table, _extensionId);
}

NodeExt* NodeExt::findAlive(uint32_t id) {
    auto found = alive().find(id);
    return found == alive().end() ? nullptr : found->second;
}

// A cast across to the other base of a combined class, which needs the object's run-time type.
// Inside ~NodeExt() that type is NodeExt itself, so the result there is null.
bw::Node* NodeExt::as_node_pointer() { return dynamic_cast<bw::Node*>(this); }

NodeCallback NodeExt::get_callback_by_description(const std::string& name) {
    const uint32_t id = _extensionId;
    if (startsWith(name, "runevent:")) {
        const std::string list = name.substr(9);
        return [id, list](bw::Ref*) {
            NodeExt* owner = findAlive(id);
            if (!owner) return;
            // An event in the list may remove the node from its parent; this reference holds the
            // node until the list has returned.
            IntrusivePtr<bw::Node> keep(owner->as_node_pointer());
            owner->runEvent(list);
        };
    }
    if (startsWith(name, "openurl:")) {
        const std::string url = name.substr(8);
        return [url](bw::Ref*) { openUrl(url); };
    }
    return nullptr;
}

// Has to name the same prefixes that get_callback_by_description() tests, or content checks would
// judge names by a different list.
const CallbackNames& NodeExt::callbackNames() {
    static const CallbackNames names = {"runevent:", "openurl:"};
    return names;
}

bool NodeExt::init() { return true; }

void NodeExt::load(const std::string& folder, const std::string& file) {
    if (folder.empty()) {
        load(file);
    } else if (folder.back() == '/') {
        load(folder + file);
    } else {
        load(folder + "/" + file);
    }
}

void NodeExt::load(const std::string& path) {
    xmlLoader::XmlDoc doc = xmlLoader::getDoc(path);
    // `doc` stays in scope to the end, because the element handles point into the document while
    // they are applied.
    pugi::xml_node root = doc->document_element();
    if (!root) return;
    xmlLoader::FileScope file(path, pugi::xml_node());
    if (!file.active()) return;
    load(root);
}

void NodeExt::load(const pugi::xml_node& element) {
    xmlLoader::DirectoryScope provider(this);
    xmlLoader::load(as_node_pointer(), element, false);
}

bool NodeExt::setProperty(int, const std::string&) { return false; }

bool NodeExt::setProperty(const std::string& name, const std::string& value) {
    auto link = propertyLinks.find(name);
    if (link == propertyLinks.end()) return false;
    // Looked up on each call, so a target added or replaced after the links were loaded is still
    // found.
    bw::Node* target = getNodeByPath(as_node_pointer(), link->second.target);
    if (!target) {
        bw::logf("NodeExt: property link [%s] leads to no node at [%s]", name.c_str(), link->second.target.c_str());
        xmlLoader::reportProblem("property link [" + name + "] leads to no node at [" + link->second.target + "]");
        return true;  // the name is known; only its target is missing
    }
    // The target goes through the full property path, so its own extension is asked too and may
    // follow a link of its own. A link named "title" with property "text" turns a "title" value
    // into the target's text.
    xmlLoader::setProperty(target, link->second.property, value);
    return true;
}

bool NodeExt::loadXmlEntity(const std::string& tag, const pugi::xml_node& element) {
    if (tag == "paramcollection") {
        loadParams(element);
        return true;
    }
    if (tag == "propertylinks") {
        loadPropertyLinks(element);
        return true;
    }
    return false;
}

bool NodeExt::runEvent(std::string_view name) {
    if (!events) return false;
    auto found = events->find(name);
    if (found == events->end()) return false;
    // The list may be replaced or the owner released while it runs: it runs from a copy.
    IntrusivePtr<bw::Node> keep(as_node_pointer());
    // Without a node nothing keeps this object alive, so no member may be touched after the run;
    // the copy is a plain local and does not go back to _spareLists.
    if (!keep) {
        const EventsList list = found->second;
        list.execute(this);
        return true;
    }
    // The node is kept alive, so the copy's buffer can come from and go back to the spares.
    EventsList list;
    // A run started from within another takes a different spare or a new list, so the pool grows
    // no larger than the deepest nesting.
    if (!_spareLists.empty()) {
        list.swap(_spareLists.back());
        _spareLists.pop_back();
    }
    list.assign(found->second.begin(), found->second.end());
    // The copy is this call's own: it runs without a further copy.
    list.executeOwnCopy(this);
    // Emptied before it is stored, so a spare holds on to no events; `keep` still guards the
    // member access below.
    list.clear();
    _spareLists.push_back(std::move(list));
    return true;
}

IntrusivePtr<bw::Action> NodeExt::getAction(const std::string& name) const {
    if (!actions) return nullptr;
    auto found = actions->find(name);
    return found == actions->end() ? nullptr : found->second;
}

const NodeExt::EventTable& NodeExt::getEvents() const {
    static const EventTable none;
    return events ? *events : none;
}

NodeExt::EventTable& NodeExt::ownEvents() {
    // A table that someone else also holds is copied before it is changed: with two nodes on one
    // table the count is 2, the first to write gets its own and the other keeps the old contents.
    if (!events || events.use_count() > 1)
        events = events ? std::make_shared<EventTable>(*events) : std::make_shared<EventTable>();
    return const_cast<EventTable&>(*events);
}

NodeExt::ActionTable& NodeExt::ownActions() {
    // Same rule as ownEvents(). The copy duplicates the map but not the actions, which both tables
    // go on pointing to.
    if (!actions || actions.use_count() > 1)
        actions = actions ? std::make_shared<ActionTable>(*actions) : std::make_shared<ActionTable>();
    return const_cast<ActionTable&>(*actions);
}

bw::Node* NodeExt::getChildByPath(const std::string& path) { return getNodeByPath(as_node_pointer(), path); }

bw::Node* NodeExt::getChildByPath(const std::list<int>& tags) { return getNodeByTagsPath(as_node_pointer(), tags); }

void NodeExt::loadActions(const pugi::xml_node& element) {
    // Every text is resolved as always (a kept parse costs no allocation); when the
    // prototypes are those a table kept for this section holds, that table is shared.
    SharedSections::ResolvedScratch scratch;
    std::vector<SharedSections::SectionAction>& resolved = scratch.list();
    for (pugi::xml_node entry : element.children()) {
        if (entry.type() != pugi::node_element) continue;
        xmlLoader::ElementScope current(entry);
        IntrusivePtr<bw::Action> action = xmlLoader::load_action_prototype(entry.attribute("value").as_string());
        if (action) resolved.push_back({entry.attribute("name").as_string(), std::move(action)});
    }
    const bool fresh = !actions || actions->empty();
    if (fresh) {
        if (std::shared_ptr<const ActionTable> kept = SharedSections::keptActions(element, resolved)) {
            actions = std::move(kept);
            return;
        }
    }
    ActionTable& table = ownActions();
    bool cloned = false;
    for (SharedSections::SectionAction& entry : resolved) {
        IntrusivePtr<bw::Action> action = entry.action;
        // Copies are told apart by their prototype: two names of one text get one each.
        for (const auto& [other, held] : table)
            if (held.get() == action.get() && other != entry.name) {
                // Names "a" and "b" with the same text resolve to one prototype: "a" stores it,
                // then "b" finds it held under another name and stores a clone. Repeating the name
                // "a" just replaces its entry.
                action = action->clone();
                cloned = true;
                break;
            }
        table[entry.name] = action;
    }
    // A table with a copy of its own is not shared: each node gets its own copy.
    if (fresh && !cloned) SharedSections::keepActions(element, actions, resolved);
}

void NodeExt::loadEvents(const pugi::xml_node& element) {
    const bool fresh = !events || events->empty();
    if (fresh) {
        if (std::shared_ptr<const EventTable> kept = SharedSections::keptEvents(element)) {
            events = std::move(kept);
            return;
        }
    }
    EventTable& table = ownEvents();
    // Shared only when every event was built and none holds anything of its own owner's.
    bool sharable = fresh;
    Factory& factory = Factory::shared();
    std::string name, value;  // kept buffers: most parameters are short and name no macro
    for (pugi::xml_node listElement : element.children()) {
        if (listElement.type() != pugi::node_element) continue;
        // The lookup makes the list even when it stays empty, and a name met again adds to the end
        // of the existing list.
        EventsList& list = table[listElement.attribute("name").as_string()];
        for (pugi::xml_node eventElement : listElement.children()) {
            if (eventElement.type() != pugi::node_element) continue;
            xmlLoader::ElementScope current(eventElement);
            const char* tag = eventElement.name();
            const IntrusivePtr<bw::Ref> made = factory.build(tag);
            IntrusivePtr<EventBase> event(xmlLoader::kindOf<EventBase>(made.get()));
            if (!event) {
                // Not keeping the table means that the next node built from this section parses it
                // again and reports the problem again.
                sharable = false;
                const std::string type = tag;
                if (factory.isRegistred(type)) bw::logf("NodeExt: [%s] is not an event", tag);
                xmlLoader::reportProblem(factory.isRegistred(type) ? "type [" + type + "] is not an event"
                                                                   : "unknown event type [" + type + "]");
                continue;
            }
            for (pugi::xml_attribute attribute : eventElement.attributes()) {
                name.assign(attribute.name());
                const char* raw = attribute.value();
                if (std::strstr(raw, "##")) {
                    value = xmlLoader::macros::parse(raw);
                } else {
                    value.assign(raw);
                }
                event->setParam(name, value);
            }
            for (pugi::xml_node child : eventElement.children()) {
                if (child.type() == pugi::node_element) event->loadXmlEntity(child.name(), child);
            }
            if (!event->isSharable()) sharable = false;
            list.push_back(event);
        }
    }
    if (sharable) SharedSections::keepEvents(element, events);
}

void NodeExt::loadParams(const pugi::xml_node& element) {
    for (pugi::xml_node entry : element.children()) {
        if (entry.type() != pugi::node_element) continue;
        pugi::xml_attribute value = entry.attribute("value");
        // A value attribute wins even when it is empty; otherwise the element's text is taken. An
        // entry speed with value="5" and one with the text 5 both store "5" under "speed".
        params[entry.name()] = value ? value.as_string() : entry.text().as_string();
    }
}

void NodeExt::loadPropertyLinks(const pugi::xml_node& element) {
    for (pugi::xml_node entry : element.children()) {
        if (entry.type() != pugi::node_element) continue;
        PropertyLink link{entry.attribute("name").as_string(), entry.attribute("target").as_string(),
                          entry.attribute("property").as_string()};
        propertyLinks[link.name] = link;
    }
}
