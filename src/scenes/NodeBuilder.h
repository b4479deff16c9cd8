#pragma once
// Pieces of the node builder shared by its own files (not for use elsewhere).
#include <string>

class NodeExt;
namespace bw {
class Node;
}

namespace xmlLoader {

bool isInnermostDirectory(const NodeExt* provider);

// setProperty for a node whose extension (or null) the caller already knows.
bool setPropertyOf(bw::Node* node, NodeExt* ext, const std::string& name, const std::string& value);
bool setPropertyOf(bw::Node* node, NodeExt* ext, int id, const std::string& raw);
// An attribute whose name was already looked up as `id` (the name itself is copied into
// the caller's kept `nameBuffer` only when the node's own handling is asked).
bool setAttributeOf(bw::Node* node, NodeExt* ext, int id, const char* name, const std::string& value,
                    std::string& nameBuffer);

}  // namespace xmlLoader
