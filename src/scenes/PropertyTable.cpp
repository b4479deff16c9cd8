// Property names to the small ids the property switch works on.
#include <string>
#include <string_view>

#include "core/NameTable.h"
#include "scenes/xmlLoader.h"

namespace xmlLoader {

// Maps attribute names to consecutive ids and back through a single table, which both forward
// lookups, the reverse lookup and bookProperty share. The table is built on first use and lives
// until the program ends, so a name booked later is found by the lookups that follow. A name
// without an entry gives kUnknownProperty.
static_assert(kType == 25 && kImage == 43 && kPath == 63 && kResource == 81, "property ids are part of the interface");

namespace {

// Every attribute of every description is looked up here.
NameTable<int>& table() {
    static NameTable<int> names = [] {
        NameTable<int> t;
        const char* list[] = {
            "type", "pos", "x", "y", "posinterval", "posradius", "scale", "rotation", "strech", "size", "visible",
            "z", "globalzorder", "center", "tag", "cascadecolor", "cascadeopacity", "name", "image", "blending",
            "alias", "opacity", "color", "animation", "action", "imageN", "imageS", "imageD", "enabled", "text",
            "font", "fontttf", "fontsize", "textwidth", "textalign", "callback", "scale_effect", "sound", "path",
            "template", "cols", "alignstartpos", "gridsize", "scissorrect", "scissorenabled", "scrollenabled",
            "allowscrollbyx", "allowscrollbyy", "delayonactivate", "folder", "duration", "hotlocalisation",
            "midpoint", "percent", "barrate", "progresstype", "resource", "flipx",
        };
        // A name's place in the list decides its id, so inserting one in the middle shifts those
        // after it: "type" gets 25 and "image", eighteen places further on, gets 43.
        int id = kType;
        for (const char* name : list) t.set(name, id++);
        return t;
    }();
    return names;
}

}  // namespace

int strToPropertyType(std::string_view name) {
    const int* id = table().find(name);
    return id ? *id : kUnknownProperty;
}

int strToPropertyType(const char* name) {
    // A null name counts as unknown and never reaches the table.
    const int* id = name ? table().find(name) : nullptr;
    return id ? *id : kUnknownProperty;
}

std::string toStringProperty(int id) {
    // The first name booked under the id (a later alias does not rename it).
    const std::string* best = nullptr;
    table().forEach([&](const std::string& name, int value) {
        if (value == id && (!best || name < *best)) best = &name;
    });
    return best ? *best : "property noot found";
}

void bookProperty(const std::string& name, int id) { table().set(name, id); }

}  // namespace xmlLoader
