// Building nodes from description elements: templates, attributes, children, parallax
// children, scroll-menu items and the node extension's sections.
#include <cstring>
#include <deque>
#include <string>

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

bool isSteering(const char* name, const char* const* steering) {
    for (; steering && *steering; ++steering)
        if (std::strcmp(name, *steering) == 0) return true;
    return false;
}

void applyElement(bw::Node* node, const pugi::xml_node& element, bool skipTemplate, const char* const* steering);

// The buffers attribute values and names are copied into, one pair per nesting level of
// elements being applied and kept between builds: a long value (a picture's path) then
// costs no allocation on every node built. A deque, so that growing it moves no outer
// level's text.
class ValueBuffer {
public:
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
    FileScope file(path, from);
    if (!file.active()) return nullptr;
    return load_node(root);
}

void applyFile(bw::Node* node, const std::string& path, const pugi::xml_node& from) {
    XmlDoc doc = getDoc(path);
    pugi::xml_node root = doc->document_element();
    if (!root) {
        if (from) reportProblem(from, "missing template [" + path + "]");
        return;
    }
    FileScope file(path, from);
    if (!file.active()) return;
    applyElement(node, root, false, nullptr);
}

std::string templatePath(const pugi::xml_node& element) {
    const char* raw = element.attribute("template").as_string();
    if (!*raw) return {};
    reportUndefinedMacros(element, raw, "template path");
    return macros::parse(raw);
}

IntrusivePtr<bw::Node> createByType(const std::string& type, const pugi::xml_node& element, const char* who) {
    if (type.empty()) {
        bw::logf("xmlLoader (%s): empty type. xml node path: [%s]", who, element.path('/').c_str());
        reportProblem(element, "no type and no template");
    }
    Factory& factory = Factory::shared();
    IntrusivePtr<bw::Node> node = factory.build<bw::Node>(type);
    if (!node && !type.empty()) {
        if (factory.isRegistred(type)) {
            bw::logf("xmlLoader (%s): type [%s] is not a node. xml node path: [%s]", who, type.c_str(),
                     element.path('/').c_str());
            reportProblem(element, "type [" + type + "] is not a node");
        } else {
            reportProblem(element, "unknown type [" + type + "]");
        }
    }
    return node;
}

// An attribute's text with its macros expanded; most elements lack most of these, and
// an absent one costs no string.
std::string expandedAttribute(const pugi::xml_node& element, const char* name) {
    const char* raw = element.attribute(name).as_string();
    return *raw ? macros::parse(raw) : std::string();
}

struct Built {
    IntrusivePtr<bw::Node> node;
    bool fromTemplate = false;
};

// First match wins: template, path, name (when such a child exists), type.
Built getOrBuild(bw::Node* parent, const pugi::xml_node& element) {
    Built built;
    const std::string templ = templatePath(element);
    if (!templ.empty()) {
        built.node = buildFromFile(templ, element);
        built.fromTemplate = built.node != nullptr;
        return built;
    }
    const std::string path = expandedAttribute(element, "path");
    if (!path.empty()) {
        built.node = getNodeByPath(parent, path);
        if (built.node) return built;
        bw::logf("xmlLoader (getorbuild_node): no node at path [%s]. xml node path: [%s]", path.c_str(),
                 element.path('/').c_str());
        reportProblem(element, "no node at path [" + path + "]");
        return built;
    }
    const std::string name = expandedAttribute(element, "name");
    if (!name.empty()) {
        built.node = parent->getChildByName(name);
        if (built.node) return built;
    }
    built.node = createByType(element.attribute("type").as_string(), element, "getorbuild_node");
    return built;
}

void buildChildren(bw::Node* parent, const pugi::xml_node& container, ScrollMenuTarget* outsideClipping) {
    for (pugi::xml_node element : container.children("node")) {
        Built built = getOrBuild(parent, element);
        if (!built.node) continue;
        applyElement(built.node.get(), element, built.fromTemplate, nullptr);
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
        const bw::Vec2 ratio = strToPoint(macros::parse(element.attribute("ratio").as_string()));
        const bw::Vec2 offset = strToPoint(macros::parse(element.attribute("offset").as_string()));
        Built built = getOrBuild(parallax, element);
        if (!built.node) continue;
        applyElement(built.node.get(), element, built.fromTemplate, kParallaxSteering);
        IntrusivePtr<bw::Node> child = built.node;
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
        if (!item) item = menu->push(read("imageN"), read("imageS"), read("imageD"), read("font"), read("text"), nullptr);
        if (item) applyElement(item, element, false, nullptr);
    }
    menu->align();
}

void applySection(bw::Node* node, NodeExt* ext, const pugi::xml_node& section) {
    const char* tag = section.name();
    if (std::strcmp(tag, "children") == 0) {
        if (auto* parallax = dynamic_cast<bw::ParallaxNode*>(node)) {
            buildParallaxChildren(parallax, section);
        } else {
            buildChildren(node, section, nullptr);
        }
    } else if (std::strcmp(tag, "items") == 0) {
        if (auto* menu = dynamic_cast<ScrollMenuTarget*>(node)) buildItems(menu, section);
    } else if (std::strcmp(tag, "children_nonscissor") == 0) {
        if (auto* menu = dynamic_cast<ScrollMenuTarget*>(node)) buildChildren(node, section, menu);
    } else if (std::strcmp(tag, "actions") == 0) {
        if (ext) ext->loadActions(section);
    } else if (std::strcmp(tag, "events") == 0) {
        if (ext) ext->loadEvents(section);
    } else if (!ext || !ext->loadXmlEntity(tag, section)) {
        // "xml node will not reading": nobody takes the section; not worth a log line.
    }
}

void applyElement(bw::Node* node, const pugi::xml_node& element, bool skipTemplate, const char* const* steering) {
    if (!node || !element) return;
    ElementScope current(element);
    NodeExt* ext = dynamic_cast<NodeExt*>(node);
    // Each node extension answers callbacks while its own description is applied.
    const bool book = ext && !isInnermostDirectory(ext);
    if (book) bookDirectory(ext);

    if (!skipTemplate) {
        const std::string templ = templatePath(element);
        if (!templ.empty()) applyFile(node, templ, element);
    }
    ValueBuffer buffer;  // one buffer for every value of the element
    std::string& value = buffer.text();
    for (pugi::xml_attribute attribute : element.attributes()) {
        const char* name = attribute.name();
        const int id = strToPropertyType(std::string_view(name));
        if (id == kTemplate) continue;
        value.assign(attribute.value());
        const bool handled = setAttributeOf(node, ext, id, name, value, buffer.name());
        if (!handled && reportingProblems() && id == kUnknownProperty && !isSteering(name, steering)) {
            reportProblem(element, std::string("unknown property [") + name + "]");
        }
    }
    for (pugi::xml_node section : element.children()) {
        if (section.type() == pugi::node_element) applySection(node, ext, section);
    }

    if (book) unbookDirectory();
}

}  // namespace

IntrusivePtr<bw::Node> load_node(const std::string& path) {
    XmlDoc doc = getDoc(path);
    pugi::xml_node root = doc->document_element();
    if (!root) return nullptr;
    FileScope file(path, pugi::xml_node());
    if (!file.active()) return nullptr;
    return load_node(root);
}

IntrusivePtr<bw::Node> load_node(const pugi::xml_node& element) {
    if (!element) return nullptr;
    const std::string templ = templatePath(element);
    if (!templ.empty()) {
        // The element's own "type" gives way to the template's.
        IntrusivePtr<bw::Node> node = buildFromFile(templ, element);
        if (!node) {
            bw::logf("xmlLoader (load_node): template [%s] built nothing. xml node path: [%s]", templ.c_str(),
                     element.path('/').c_str());
            return nullptr;
        }
        applyElement(node.get(), element, true, nullptr);
        return node;
    }
    IntrusivePtr<bw::Node> node = createByType(element.attribute("type").as_string(), element, "load_node");
    if (node) applyElement(node.get(), element, false, nullptr);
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
    return {};
}

}  // namespace xmlLoader
