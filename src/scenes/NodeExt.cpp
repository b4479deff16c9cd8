#include "scenes/NodeExt.h"

#include <unordered_map>

#include "core/FileLog.h"
#include "core/Macros.h"
#include "core/NodePath.h"
#include "core/RecycledNodes.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"
#include "engine/TextureCache.h"
#include "factory/Factory.h"
#include "scenes/BuildReport.h"
#include "scenes/xmlLoader.h"

namespace {

using AliveTable = std::unordered_map<uint32_t, NodeExt*>;

struct AliveExtensions {
    AliveTable table;
    RecycledNodes<AliveTable> nodes;
};

AliveExtensions& aliveExtensions() {
    static AliveExtensions extensions;
    return extensions;
}

AliveTable& alive() { return aliveExtensions().table; }

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// What a section of actions resolved to, in document order.
struct SectionAction {
    const char* name;
    IntrusivePtr<bw::Action> action;
};

std::vector<SectionAction>& resolvedScratch() {
    static std::vector<SectionAction> scratch;
    return scratch;
}

// The table built from a section of actions, and the prototypes it was built from: it is
// shared only with a node whose texts resolve to those same prototypes, so it is exactly
// the table that node would build.
struct KeptActions {
    std::shared_ptr<const NodeExt::ActionTable> table;
    std::vector<std::pair<std::string, const bw::Action*>> made;
};

// The event table built from a section of a kept document: it holds as long as that
// document, the macros and the kinds are the ones it was built with.
struct KeptEvents {
    std::shared_ptr<const NodeExt::EventTable> table;
    uint64_t document = 0;
    unsigned macros = 0;
    unsigned kinds = 0;
};

// By the section's element; what is found there is checked before it is used.
std::unordered_map<const void*, KeptActions>& keptActionTables() {
    static std::unordered_map<const void*, KeptActions> kept;
    return kept;
}

std::unordered_map<const void*, KeptEvents>& keptEventTables() {
    static std::unordered_map<const void*, KeptEvents> kept;
    return kept;
}

// Pictures that change drop every kept table at once: one built from the old pictures
// would keep their textures alive.
void dropTablesOfOldPictures() {
    static unsigned seen = 0;
    const unsigned now = bw::TextureCache::instance().generation();
    if (now == seen) return;
    seen = now;
    keptActionTables().clear();
}

std::shared_ptr<const NodeExt::ActionTable> keptActions(const pugi::xml_node& section,
                                                        const std::vector<SectionAction>& resolved) {
    dropTablesOfOldPictures();
    auto found = keptActionTables().find(section.internal_object());
    if (found == keptActionTables().end()) return nullptr;
    const KeptActions& kept = found->second;
    if (kept.made.size() != resolved.size()) return nullptr;
    for (size_t i = 0; i < resolved.size(); ++i)
        if (kept.made[i].second != resolved[i].action.get() || kept.made[i].first != resolved[i].name) return nullptr;
    return kept.table;
}

void keepActions(const pugi::xml_node& section, const std::shared_ptr<const NodeExt::ActionTable>& table,
                 const std::vector<SectionAction>& resolved) {
    dropTablesOfOldPictures();
    KeptActions kept;
    kept.table = table;
    for (const SectionAction& entry : resolved) kept.made.emplace_back(entry.name, entry.action.get());
    keptActionTables().insert_or_assign(section.internal_object(), std::move(kept));
}

std::shared_ptr<const NodeExt::EventTable> keptEvents(const pugi::xml_node& section) {
    auto found = keptEventTables().find(section.internal_object());
    if (found == keptEventTables().end()) return nullptr;
    const KeptEvents& kept = found->second;
    if (kept.document != xmlLoader::documentStamp(section) || kept.macros != xmlLoader::macros::generation() ||
        kept.kinds != Factory::shared().generation())
        return nullptr;
    return kept.table;
}

void keepEvents(const pugi::xml_node& section, const std::shared_ptr<const NodeExt::EventTable>& table) {
    const uint64_t document = xmlLoader::documentStamp(section);
    // A document built from memory may go and another take its place: only kept ones count.
    if (!document) return;
    keptEventTables().insert_or_assign(
        section.internal_object(),
        KeptEvents{table, document, xmlLoader::macros::generation(), Factory::shared().generation()});
}

}  // namespace

void NodeExt::forgetSharedTables() {
    keptActionTables().clear();
    keptEventTables().clear();
}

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

bw::Node* NodeExt::as_node_pointer() { return dynamic_cast<bw::Node*>(this); }

NodeCallback NodeExt::get_callback_by_description(const std::string& name) {
    const uint32_t id = _extensionId;
    if (startsWith(name, "runevent:")) {
        const std::string list = name.substr(9);
        return [id, list](bw::Ref*) {
            NodeExt* owner = findAlive(id);
            if (!owner) return;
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
    bw::Node* target = getNodeByPath(as_node_pointer(), link->second.target);
    if (!target) {
        bw::logf("NodeExt: property link [%s] leads to no node at [%s]", name.c_str(), link->second.target.c_str());
        xmlLoader::reportProblem("property link [" + name + "] leads to no node at [" + link->second.target + "]");
        return true;  // the name is known; only its target is missing
    }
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
    if (!keep) {
        const EventsList list = found->second;
        list.execute(this);
        return true;
    }
    // The node is kept alive, so the copy's buffer can come from and go back to the spares.
    EventsList list;
    if (!_spareLists.empty()) {
        list.swap(_spareLists.back());
        _spareLists.pop_back();
    }
    list.assign(found->second.begin(), found->second.end());
    // The copy is this call's own: it runs without a further copy.
    list.executeOwnCopy(this);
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
    if (!events || events.use_count() > 1)
        events = events ? std::make_shared<EventTable>(*events) : std::make_shared<EventTable>();
    return const_cast<EventTable&>(*events);
}

NodeExt::ActionTable& NodeExt::ownActions() {
    if (!actions || actions.use_count() > 1)
        actions = actions ? std::make_shared<ActionTable>(*actions) : std::make_shared<ActionTable>();
    return const_cast<ActionTable&>(*actions);
}

bw::Node* NodeExt::getChildByPath(const std::string& path) { return getNodeByPath(as_node_pointer(), path); }

bw::Node* NodeExt::getChildByPath(const std::list<int>& tags) { return getNodeByTagsPath(as_node_pointer(), tags); }

void NodeExt::loadActions(const pugi::xml_node& element) {
    // Every text is resolved as always (a kept parse costs no allocation); when the
    // prototypes are those a table kept for this section holds, that table is shared.
    std::vector<SectionAction>& resolved = resolvedScratch();
    resolved.clear();
    for (pugi::xml_node entry : element.children()) {
        if (entry.type() != pugi::node_element) continue;
        xmlLoader::ElementScope current(entry);
        IntrusivePtr<bw::Action> action = xmlLoader::load_action_prototype(entry.attribute("value").as_string());
        if (action) resolved.push_back({entry.attribute("name").as_string(), std::move(action)});
    }
    const bool fresh = !actions || actions->empty();
    if (fresh) {
        if (std::shared_ptr<const ActionTable> kept = keptActions(element, resolved)) {
            actions = std::move(kept);
            resolved.clear();
            return;
        }
    }
    ActionTable& table = ownActions();
    bool cloned = false;
    for (SectionAction& entry : resolved) {
        IntrusivePtr<bw::Action> action = entry.action;
        // Copies are told apart by their prototype: two names of one text get one each.
        for (const auto& [other, held] : table)
            if (held.get() == action.get() && other != entry.name) {
                action = action->clone();
                cloned = true;
                break;
            }
        table[entry.name] = action;
    }
    // A table with a copy of its own is not shared: each node gets its own copy.
    if (fresh && !cloned) keepActions(element, actions, resolved);
    resolved.clear();
}

void NodeExt::loadEvents(const pugi::xml_node& element) {
    const bool fresh = !events || events->empty();
    if (fresh) {
        if (std::shared_ptr<const EventTable> kept = keptEvents(element)) {
            events = std::move(kept);
            return;
        }
    }
    EventTable& table = ownEvents();
    // Shared only when every event was built and none holds anything of its own owner's.
    bool sharable = fresh;
    for (pugi::xml_node listElement : element.children()) {
        if (listElement.type() != pugi::node_element) continue;
        EventsList& list = table[listElement.attribute("name").as_string()];
        for (pugi::xml_node eventElement : listElement.children()) {
            if (eventElement.type() != pugi::node_element) continue;
            xmlLoader::ElementScope current(eventElement);
            const std::string tag = eventElement.name();
            Factory& factory = Factory::shared();
            IntrusivePtr<EventBase> event = bw::dynamic_pointer_cast<EventBase>(factory.build(tag));
            if (!event) {
                sharable = false;
                if (factory.isRegistred(tag)) bw::logf("NodeExt: [%s] is not an event", tag.c_str());
                xmlLoader::reportProblem(factory.isRegistred(tag) ? "type [" + tag + "] is not an event"
                                                                  : "unknown event type [" + tag + "]");
                continue;
            }
            for (pugi::xml_attribute attribute : eventElement.attributes())
                event->setParam(attribute.name(), xmlLoader::macros::parse(attribute.value()));
            for (pugi::xml_node child : eventElement.children()) {
                if (child.type() == pugi::node_element) event->loadXmlEntity(child.name(), child);
            }
            if (!event->isSharable()) sharable = false;
            list.push_back(event);
        }
    }
    if (sharable) keepEvents(element, events);
}

void NodeExt::loadParams(const pugi::xml_node& element) {
    for (pugi::xml_node entry : element.children()) {
        if (entry.type() != pugi::node_element) continue;
        pugi::xml_attribute value = entry.attribute("value");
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
