#pragma once
// Pieces of the node builder shared by its own files (not for use elsewhere).
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/Node.h"

class NodeExt;

namespace xmlLoader {

// dynamic_cast<T*>(object) for the builder, which asks it of nearly every node and event:
// the answer is remembered per class (type identities compared by address; a class not
// found there is only searched again), so later objects of a class that is no T, or of
// one derived from T, need no search. Sideways casts (to a mix-in) are searched each
// time they succeed.
template <class T, class B>
T* kindOf(B* object) {
    if (!object) return nullptr;
    constexpr bool downward = std::is_base_of_v<B, T>;
    struct Known {
        const std::type_info* type;
        bool isKind;
    };
    static std::vector<Known> known;
    const std::type_info* type = &typeid(*object);
    for (const Known& k : known) {
        if (k.type != type) continue;
        if (!k.isKind) return nullptr;
        if constexpr (downward) return static_cast<T*>(object);
        break;
    }
    // Reached only for a class not remembered yet (sideways successes are never kept).
    T* kind = dynamic_cast<T*>(object);
    if ((!kind || downward) && known.size() < 64) known.push_back({type, kind != nullptr});
    return kind;
}

bool isInnermostDirectory(const NodeExt* provider);
// bookDirectory for a provider whose node the caller already knows.
void bookDirectory(NodeExt* provider, bw::Node* node);

// setProperty for a node whose extension (or null) the caller already knows.
bool setPropertyOf(bw::Node* node, NodeExt* ext, const std::string& name, const std::string& value);
bool setPropertyOf(bw::Node* node, NodeExt* ext, int id, const std::string& raw);
// An attribute whose name was already looked up as `id` (the name itself is copied into
// the caller's kept `nameBuffer` only when the node's own handling is asked).
bool setAttributeOf(bw::Node* node, NodeExt* ext, int id, const char* name, const std::string& value,
                    std::string& nameBuffer);

}  // namespace xmlLoader
