#pragma once
// Turns XML descriptions into node trees: nodes made by type name through the factory,
// templates, properties by name, children, actions written in the action language, and
// the callbacks that buttons name. Main thread only; the module state (document cache,
// property table, callback-provider stack) lives for the whole process.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "core/IntrusivePtr.h"
#include "core/Macros.h"
#include "core/ParamCollection.h"
#include "engine/Action.h"
#include "engine/Node.h"
#include "scenes/NodeKinds.h"

class NodeExt;

namespace xmlLoader {

using XmlDoc = std::shared_ptr<pugi::xml_document>;

// Property ids (the values NodeExt::setProperty(id, value) receives).
enum PropertyId {
    kUnknownProperty = 0,
    kType = 25, kPos, kX, kY, kPosInterval, kPosRadius, kScale, kRotation, kStrech, kSize, kVisible, kZ,
    kGlobalZOrder, kCenter, kTag, kCascadeColor, kCascadeOpacity, kName, kImage, kBlending, kAlias, kOpacity,
    kColor, kAnimation, kAction, kImageN, kImageS, kImageD, kEnabled, kText, kFont, kFontTTF, kFontSize,
    kTextWidth, kTextAlign, kCallback, kScaleEffect, kSound, kPath, kTemplate, kCols, kAlignStartPos,
    kGridSize, kScissorRect, kScissorEnabled, kScrollEnabled, kAllowScrollByX, kAllowScrollByY,
    kDelayOnActivate, kFolder, kDuration, kHotLocalisation, kMidpoint, kPercent, kBarRate, kProgressType,
    kResource,
    // Added after the fixed ids: a sprite drawn mirrored left to right (a unit facing left).
    kFlipX,
};

// --- documents ---------------------------------------------------------------------------
// The parsed document at `path` (the "dat/" twin preferred for "ini/…xml"). Only a
// document that parsed whole is cached; anything else gives a fresh empty document
// (logged), so a later call tries the file again.
XmlDoc getDoc(const std::string& path);
// Forgets every cached document and parsed action text (tools that switch packages, tests).
void clearCache();
bool isCached(const std::string& path);
// Tells apart the documents the cache has held: non-zero, and never the same for two of
// them, for any node of a cached document; 0 for a node of any other document.
uint64_t documentStamp(const pugi::xml_node& node);

// --- building ----------------------------------------------------------------------------
// The node described by the file's first element; null when there is none.
IntrusivePtr<bw::Node> load_node(const std::string& path);
IntrusivePtr<bw::Node> load_node(const pugi::xml_node& element);
// Applies a description to an existing node.
void load(bw::Node* node, const std::string& path);
void load(bw::Node* node, const pugi::xml_node& element, bool skipTemplate);
// A flat value file: each child of the first element gives "name" -> "value".
void load(ParamCollection& collection, const std::string& path);
// The "type" of the description at `path`, following templates; "" when none.
std::string object_type(const std::string& path);

// --- properties --------------------------------------------------------------------------
// True when somebody handled the property (a built-in meaning, the node's own handling,
// or one of its property links).
bool setProperty(bw::Node* node, const std::string& name, const std::string& value);
bool setProperty(bw::Node* node, int id, const std::string& value);
int strToPropertyType(std::string_view name);
// The same for a name as pugixml holds it.
int strToPropertyType(const char* name);
// The name of an id, or "property noot found".
std::string toStringProperty(int id);
void bookProperty(const std::string& name, int id);

// --- actions -----------------------------------------------------------------------------
// Null when the text describes no action (logged, with the reason).
IntrusivePtr<bw::Action> load_action(const std::string& text);
// As load_action, for a caller that never runs the action itself, only copies of it (a
// node's named actions): a text parsed before gives the kept action, shared, not a copy.
IntrusivePtr<bw::Action> load_action_prototype(std::string_view text);
// Forgets the action texts parsed so far (clearCache() does it too).
void clearParsedActions();
IntrusivePtr<bw::Action> load_action(const pugi::xml_node& element);
IntrusivePtr<bw::Action> load_action_from_file(const std::string& path);

// --- callbacks ---------------------------------------------------------------------------
// Asks the nodes being built, innermost first; empty when none knows the description.
NodeCallback get_callback_by_description(const std::string& text);
// The same for a name a description gives a button: a name nobody offers is logged and
// reported as "unknown callback [name]" (the button then does nothing).
NodeCallback resolveCallback(const std::string& text);
void bookDirectory(NodeExt* provider);
void unbookDirectory();
// Number of providers on the stack (0 between builds).
size_t directoryDepth();

// Pushes a provider for the lifetime of the object.
class DirectoryScope {
public:
    explicit DirectoryScope(NodeExt* provider) { bookDirectory(provider); }
    ~DirectoryScope() { unbookDirectory(); }
    DirectoryScope(const DirectoryScope&) = delete;
    DirectoryScope& operator=(const DirectoryScope&) = delete;
};

}  // namespace xmlLoader
