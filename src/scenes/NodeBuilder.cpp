// Building nodes from description elements: templates, attributes, children, parallax
// children, scroll-menu items and the node extension's sections.
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "core/Convert.h"
#include "core/NodePath.h"
#include "engine/Log.h"
#include "engine/ParallaxNode.h"
#include "factory/Factory.h"
#include "scenes/BuildReport.h"
#include "scenes/NodeBuilder.h"
#include "scenes/NodeExt.h"
#include "scenes/xmlLoader.h"

namespace xmlLoader {

namespace {

// Attributes that steer building in one place and are no property there.
const char* const kParallaxSteering[] = {"ratio", "offset", nullptr};

// A null list means that nothing steers; otherwise the list must end with a null pointer, which
// stops the loop.
bool isSteering(const char* name, const char* const* steering) {
    for (; steering && *steering; ++steering)
        if (std::strcmp(name, *steering) == 0) return true;
    return false;
}

// An element's attributes read once, with their property ids; the four that steer
// building are kept as pugixml holds them (the first of a name counts, as with
// pugi::xml_node::attribute).
class ElementAttributes {
public:
    // The pointers refer to text inside the pugixml document, so an entry must not outlive the
    // document or a change to that attribute.
    struct Entry {
        const char* name;
        const char* value;
        int id;
    };

    explicit ElementAttributes(const pugi::xml_node& element) {
        for (pugi::xml_attribute attribute = element.first_attribute(); attribute;
             attribute = attribute.next_attribute()) {
            const char* name = attribute.name();
            const char* value = attribute.value();
            const int id = strToPropertyType(name);
            // The id only picks the candidate slot; keep() also compares the exact name, so
            // another spelling with the same id would not steer building.
            switch (id) {
                case kTemplate: keep(_template, name, "template", value); break;
                case kPath: keep(_path, name, "path", value); break;
                case kName: keep(_name, name, "name", value); break;
                case kType: keep(_type, name, "type", value); break;
                default: break;
            }
            // The first 16 entries need no allocation. The 17th finds _count at 16, copies those
            // 16 into _more and is appended after them, so that _more alone then holds the full
            // list in document order.
            if (_count < kInline) {
                _inline[_count] = {name, value, id};
            } else {
                if (_count == kInline) _more.assign(_inline, _inline + kInline);
                _more.push_back({name, value, id});
            }
            ++_count;
        }
    }

    // The choice must match the constructor's: at exactly 16 entries the inline array is still the
    // one in use, and _more is empty.
    const Entry* begin() const { return _count > kInline ? _more.data() : _inline; }
    const Entry* end() const { return begin() + _count; }
    // The raw texts, "" when absent.
    const char* templ() const { return _template ? _template : ""; }
    const char* path() const { return _path ? _path : ""; }
    const char* name() const { return _name ? _name : ""; }
    const char* type() const { return _type ? _type : ""; }

private:
    // A slot that is already filled is left alone, which is what makes the first attribute of a
    // name count.
    static void keep(const char*& slot, const char* name, const char* wanted, const char* value) {
        if (!slot && std::strcmp(name, wanted) == 0) slot = value;
    }

    static constexpr size_t kInline = 16;
    Entry _inline[kInline];
    std::vector<Entry> _more;  // all of them, once there are more than kInline
    size_t _count = 0;
    const char* _template = nullptr;
    const char* _path = nullptr;
    const char* _name = nullptr;
    const char* _type = nullptr;
};

void applyElement(bw::Node* node, const pugi::xml_node& element, bool skipTemplate, const char* const* steering,
                  const ElementAttributes* known = nullptr);

// The buffers attribute values and names are copied into, one pair per nesting level of
// elements being applied and kept between builds: a long value (a picture's path) then
// costs no allocation on every node built. A deque, so that growing it moves no outer
// level's text.
class ValueBuffer {
public:
    // Takes the current depth as its level and then raises it: the outermost element gets 0, an
    // element applied inside it gets 1. The destructor gives the level back, so buffers must be
    // destroyed in reverse order of creation, as local variables are. The levels are static and
    // unlocked, which requires building on one thread at a time.
    ValueBuffer() : _level(depth()++) {
        if (levels().size() <= _level) levels().emplace_back();
    }
    ~ValueBuffer() { --depth(); }
    ValueBuffer(const ValueBuffer&) = delete;
    ValueBuffer& operator=(const ValueBuffer&) = delete;
    std::string& text() { return levels()[_level].value; }
    std::string& name() { return levels()[_level].name; }

private:
    struct Level {
        std::string value;
        std::string name;
    };
    static size_t& depth() {
        static size_t current = 0;
        return current;
    }
    static std::deque<Level>& levels() {
        static std::deque<Level> kept;
        return kept;
    }
    size_t _level;
};

// A node built from a whole file (a template); `from` is the element that names it.
IntrusivePtr<bw::Node> buildFromFile(const std::string& path, const pugi::xml_node& from) {
    XmlDoc doc = getDoc(path);  // held: the elements below live in it
    pugi::xml_node root = doc->document_element();
    if (!root) {
        if (from) reportProblem(from, "missing template [" + path + "]");
        return nullptr;
    }
    // The scope stays open while the root is built, so templates named further down are entered
    // inside it. If it does not become active, nothing is built and the caller gets null.
    FileScope file(path, from);
    if (!file.active()) return nullptr;
    return load_node(root);
}

// Applies a file's root to a node that already exists, so the root's type creates nothing here.
// The root's own template is followed too, which means that a chain of templates is applied from
// the deepest file outwards and nearer files override farther ones.
void applyFile(bw::Node* node, const std::string& path, const pugi::xml_node& from) {
    XmlDoc doc = getDoc(path);
    pugi::xml_node root = doc->document_element();
    // A document without a root counts as missing. It is reported only when an element named the
    // file; load() with a path passes an empty element and stays quiet.
    if (!root) {
        if (from) reportProblem(from, "missing template [" + path + "]");
        return;
    }
    FileScope file(path, from);
    if (!file.active()) return;
    applyElement(node, root, false, nullptr);
}

bool hasMacro(const char* raw) { return std::strstr(raw, "##") != nullptr; }

// An attribute's text with its macros expanded; an absent one costs no string.
std::string expanded(const char* raw) {
    // Text without "##" is copied as it is and skips the macro parser.
    if (!*raw) return {};
    return hasMacro(raw) ? macros::parse(raw) : std::string(raw);
}

std::string templatePath(const pugi::xml_node& element, const char* raw) {
    if (!*raw) return {};
    // Checked on the raw text, before expansion replaces the macro names that the report is about.
    reportUndefinedMacros(element, raw, "template path");
    return expanded(raw);
}

IntrusivePtr<bw::Node> createByType(const char* type, const pugi::xml_node& element, const char* who) {
    if (!*type) {
        bw::logf("xmlLoader (%s): empty type. xml node path: [%s]", who, element.path('/').c_str());
        reportProblem(element, "no type and no template");
    }
    Factory& factory = Factory::shared();
    IntrusivePtr<bw::Node> node = factory.buildNode(type);
    // An empty type was reported above, so testing *type here avoids a second report for the same
    // element. The two branches tell a registered type that makes no node from a name the factory
    // does not know.
    if (!node && *type) {
        if (factory.isRegistred(type)) {
            bw::logf("xmlLoader (%s): type [%s] is not a node. xml node path: [%s]", who, type,
                     element.path('/').c_str());
            reportProblem(element, std::string("type [") + type + "] is not a node");
        } else {
            reportProblem(element, std::string("unknown type [") + type + "]");
        }
    }
    return node;
}

// fromTemplate tells the caller that the element's template is already in the node, so that
// applyElement() does not apply it a second time.
struct Built {
    IntrusivePtr<bw::Node> node;
    bool fromTemplate = false;
};

// First match wins: template, path, name (when such a child exists), type.
Built getOrBuild(bw::Node* parent, const pugi::xml_node& element, const ElementAttributes& attributes) {
    Built built;
    const std::string templ = templatePath(element, attributes.templ());
    // A template that builds nothing ends the search with a null node; path, name and type are not
    // tried as substitutes.
    if (!templ.empty()) {
        built.node = buildFromFile(templ, element);
        built.fromTemplate = built.node != nullptr;
        return built;
    }
    const std::string path = expanded(attributes.path());
    // A path must lead to an existing node. When it does not, the element is reported and dropped,
    // even if it also has a type.
    if (!path.empty()) {
        built.node = getNodeByPath(parent, path);
        if (built.node) return built;
        bw::logf("xmlLoader (getorbuild_node): no node at path [%s]. xml node path: [%s]", path.c_str(),
                 element.path('/').c_str());
        reportProblem(element, "no node at path [" + path + "]");
        return built;
    }
    // Unlike a path, a name without a match falls through to the type. An element with name "ok"
    // and a type thus changes the child "ok" if there is one, and otherwise creates a new node.
    if (*attributes.name()) {
        built.node = parent->getChildByName(expanded(attributes.name()));
        if (built.node) return built;
    }
    built.node = createByType(attributes.type(), element, "getorbuild_node");
    return built;
}

// Room for the children a section adds, so the children list grows once.
void reserveFor(bw::Node* parent, const pugi::xml_node& container, const char* tag) {
    // Gives an upper bound, since elements that turn out to refer to existing nodes are counted
    // too. A null tag counts every element.
    size_t count = 0;
    for (pugi::xml_node element = container.first_child(); element; element = element.next_sibling())
        if (element.type() == pugi::node_element && (!tag || std::strcmp(element.name(), tag) == 0)) ++count;
    parent->reserveChildren(count);
}

// With outsideClipping set, new nodes are handed to that menu through addChildNotScissor(), while
// path and name lookups still start at parent.
void buildChildren(bw::Node* parent, const pugi::xml_node& container, ScrollMenuTarget* outsideClipping) {
    if (!outsideClipping) reserveFor(parent, container, "node");
    for (pugi::xml_node element : container.children("node")) {
        const ElementAttributes attributes(element);
        Built built = getOrBuild(parent, element, attributes);
        if (!built.node) continue;
        // Attributes are applied before the node is attached, because the add calls below pass the
        // z-order that the description may just have set.
        applyElement(built.node.get(), element, built.fromTemplate, nullptr, &attributes);
        // Nodes found by path or name keep their place.
        if (built.node->getParent()) continue;
        if (outsideClipping) {
            outsideClipping->addChildNotScissor(built.node.get(), built.node->getLocalZOrder());
        } else {
            parent->addChild(built.node.get(), built.node->getLocalZOrder());
        }
    }
}

void buildParallaxChildren(bw::ParallaxNode* parallax, const pugi::xml_node& container) {
    for (pugi::xml_node element : container.children()) {
        if (element.type() != pugi::node_element) continue;
        // Both values are arguments of addChild() below and not properties of the child, so they
        // are read here and named in kParallaxSteering to keep them from being reported as
        // unknown.
        const bw::Vec2 ratio = strToPoint(macros::parse(element.attribute("ratio").as_string()));
        const bw::Vec2 offset = strToPoint(macros::parse(element.attribute("offset").as_string()));
        const ElementAttributes attributes(element);
        Built built = getOrBuild(parallax, element, attributes);
        if (!built.node) continue;
        applyElement(built.node.get(), element, built.fromTemplate, kParallaxSteering, &attributes);
        IntrusivePtr<bw::Node> child = built.node;
        // A child found by path or name is already attached. It is taken out, with cleanup off,
        // and added again with its ratio and offset; the local pointer keeps it alive in between.
        if (child->getParent()) child->removeFromParentAndCleanup(false);
        parallax->addChild(child.get(), child->getLocalZOrder(), ratio, offset);
    }
}

void buildItems(ScrollMenuTarget* menu, const pugi::xml_node& container) {
    for (pugi::xml_node element : container.children()) {
        if (element.type() != pugi::node_element) continue;
        auto read = [&](const char* name) { return macros::parse(element.attribute(name).as_string()); };
        const std::string name = element.attribute("name").as_string();
        bw::Node* item = name.empty() ? nullptr : menu->getItemByName(name);
        // The menu creates its own items, so type plays no part. A new item starts without a
        // callback.
        if (!item) item = menu->push(read("imageN"), read("imageS"), read("imageD"), read("font"), read("text"), nullptr);
        // The template is not skipped, because the item came from the menu and has had none
        // applied yet.
        if (item) applyElement(item, element, false, nullptr);
    }
    // Done once at the end, after the elements have added or changed their items.
    menu->align();
}

// A known tag on the wrong kind of node is ignored: "items" on a node that is no scroll menu does
// nothing and is not offered to the extension. Only tags outside this list reach loadXmlEntity().
void applySection(bw::Node* node, NodeExt* ext, const pugi::xml_node& section) {
    const char* tag = section.name();
    if (std::strcmp(tag, "children") == 0) {
        if (auto* parallax = kindOf<bw::ParallaxNode>(node)) {
            buildParallaxChildren(parallax, section);
        } else {
            buildChildren(node, section, nullptr);
        }
    } else if (std::strcmp(tag, "items") == 0) {
        if (auto* menu = kindOf<ScrollMenuTarget>(node)) buildItems(menu, section);
    } else if (std::strcmp(tag, "children_nonscissor") == 0) {
        if (auto* menu = kindOf<ScrollMenuTarget>(node)) buildChildren(node, section, menu);
    } else if (std::strcmp(tag, "actions") == 0) {
        if (ext) ext->loadActions(section);
    } else if (std::strcmp(tag, "events") == 0) {
        if (ext) ext->loadEvents(section);
    } else if (!ext || !ext->loadXmlEntity(tag, section)) {
        // "xml node will not reading": nobody takes the section; not worth a log line.
    }
}

void applyElement(bw::Node* node, const pugi::xml_node& element, bool skipTemplate, const char* const* steering,
                  const ElementAttributes* known) {
    // A null node or an empty element is accepted and does nothing, so callers need not check
    // first.
    if (!node || !element) return;
    ElementScope current(element);
    NodeExt* ext = kindOf<NodeExt>(node);
    // Each node extension answers callbacks while its own description is applied.
    const bool book = ext && !isInnermostDirectory(ext);
    // Must be matched by unbookDirectory() at the end, so no return may be added in between. When
    // a template is applied to the same node, the nested call finds its extension innermost
    // already and does not book it again.
    if (book) bookDirectory(ext, node);

    std::optional<ElementAttributes> read;
    // Attributes the caller has read are reused; otherwise they are read into the optional, which
    // keeps them alive for the rest of the function.
    const ElementAttributes& attributes = known ? *known : read.emplace(element);
    // The template comes first so that the element's own attributes, set below, override what it
    // brought.
    if (!skipTemplate) {
        const std::string templ = templatePath(element, attributes.templ());
        if (!templ.empty()) applyFile(node, templ, element);
    }
    ValueBuffer buffer;  // one buffer for every value of the element
    std::string& value = buffer.text();
    for (const ElementAttributes::Entry& entry : attributes) {
        if (entry.id == kTemplate) continue;
        const char* name = entry.name;
        // The assignment keeps the buffer's capacity from earlier values, and each attribute
        // starts from its own text whatever was done to the last one.
        value.assign(entry.value);
        const bool handled = setAttributeOf(node, ext, entry.id, name, value, buffer.name());
        // Only names without a known id are reported; a known property that this node does not
        // handle passes silently.
        if (!handled && reportingProblems() && entry.id == kUnknownProperty && !isSteering(name, steering)) {
            reportProblem(element, std::string("unknown property [") + name + "]");
        }
    }
    // Sections come after the attributes, so children are built and added to a node that already
    // has its own properties.
    for (pugi::xml_node section = element.first_child(); section; section = section.next_sibling()) {
        if (section.type() == pugi::node_element) applySection(node, ext, section);
    }

    if (book) unbookDirectory();
}

}  // namespace

IntrusivePtr<bw::Node> load_node(const std::string& path) {
    XmlDoc doc = getDoc(path);
    pugi::xml_node root = doc->document_element();
    if (!root) return nullptr;
    // There is no element that names this file, hence the empty one.
    FileScope file(path, pugi::xml_node());
    if (!file.active()) return nullptr;
    return load_node(root);
}

IntrusivePtr<bw::Node> load_node(const pugi::xml_node& element) {
    if (!element) return nullptr;
    const ElementAttributes attributes(element);
    const std::string templ = templatePath(element, attributes.templ());
    if (!templ.empty()) {
        // The element's own "type" gives way to the template's.
        IntrusivePtr<bw::Node> node = buildFromFile(templ, element);
        if (!node) {
            bw::logf("xmlLoader (load_node): template [%s] built nothing. xml node path: [%s]", templ.c_str(),
                     element.path('/').c_str());
            return nullptr;
        }
        // The template has just been built into the node, so only the element's own attributes and
        // sections are added on top.
        applyElement(node.get(), element, true, nullptr, &attributes);
        return node;
    }
    IntrusivePtr<bw::Node> node = createByType(attributes.type(), element, "load_node");
    if (node) applyElement(node.get(), element, true, nullptr, &attributes);
    return node;
}

void load(bw::Node* node, const std::string& path) { applyFile(node, path, pugi::xml_node()); }

void load(bw::Node* node, const pugi::xml_node& element, bool skipTemplate) {
    applyElement(node, element, skipTemplate, nullptr);
}

std::string object_type(const std::string& path) {
    std::vector<std::string> seen;
    std::string current = path;
    while (!current.empty()) {
        // A chain such as a, b, a is caught when a comes up the second time; without this check
        // the loop would not end.
        for (const auto& s : seen) {
            if (s == current) {
                bw::logf("xmlLoader (object_type): template cycle at [%s]", current.c_str());
                return {};
            }
        }
        seen.push_back(current);
        XmlDoc doc = getDoc(current);
        pugi::xml_node root = doc->document_element();
        if (!root) return {};
        std::string templ = macros::parse(root.attribute("template").as_string());
        if (templ.empty()) return root.attribute("type").as_string();
        current = templ;
    }
    // Reached only for an empty starting path, since current is replaced only by a template name
    // that is not empty.
    return {};
}

}  // namespace xmlLoader
