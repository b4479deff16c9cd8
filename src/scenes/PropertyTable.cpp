// Property names to the small ids the property switch works on.
#include <string_view>
#include <unordered_map>

#include "scenes/xmlLoader.h"

namespace xmlLoader {

static_assert(kType == 25 && kImage == 43 && kPath == 63 && kResource == 81, "property ids are part of the interface");

namespace {

// Looked up by the attribute name as pugixml holds it: no string is made per attribute.
struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};
using NameTable = std::unordered_map<std::string, int, NameHash, std::equal_to<>>;

NameTable& table() {
    static NameTable names = [] {
        NameTable t;
        const char* list[] = {
            "type", "pos", "x", "y", "posinterval", "posradius", "scale", "rotation", "strech", "size", "visible",
            "z", "globalzorder", "center", "tag", "cascadecolor", "cascadeopacity", "name", "image", "blending",
            "alias", "opacity", "color", "animation", "action", "imageN", "imageS", "imageD", "enabled", "text",
            "font", "fontttf", "fontsize", "textwidth", "textalign", "callback", "scale_effect", "sound", "path",
            "template", "cols", "alignstartpos", "gridsize", "scissorrect", "scissorenabled", "scrollenabled",
            "allowscrollbyx", "allowscrollbyy", "delayonactivate", "folder", "duration", "hotlocalisation",
            "midpoint", "percent", "barrate", "progresstype", "resource", "flipx",
        };
        int id = kType;
        for (const char* name : list) t[name] = id++;
        return t;
    }();
    return names;
}

}  // namespace

int strToPropertyType(std::string_view name) {
    auto& t = table();
    auto found = t.find(name);
    return found == t.end() ? kUnknownProperty : found->second;
}

std::string toStringProperty(int id) {
    // The first name booked under the id (a later alias does not rename it).
    const std::string* best = nullptr;
    for (const auto& [name, value] : table())
        if (value == id && (!best || name < *best)) best = &name;
    return best ? *best : "property noot found";
}

void bookProperty(const std::string& name, int id) { table()[name] = id; }

}  // namespace xmlLoader
