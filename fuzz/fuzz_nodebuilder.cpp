// The node builder on an arbitrary description: parsed as the game parses files, then
// built through the factory with templates, properties, children, actions and events,
// found in the shipped package when the description names them.
#include <cstddef>
#include <cstdint>

#include <pugixml.hpp>

#include "FuzzSupport.h"
#include "factory/Factory.h"
#include "scenes/xmlLoader.h"
#include "storage/DataDoc.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::useScratchPackage("nodes");
    Factory::shared().registration();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pugi::xml_document doc;
    if (!parseDocument(data, size, doc, "fuzz")) return 0;
    IntrusivePtr<bw::Node> node = xmlLoader::load_node(doc.document_element());
    if (node) node->removeAllChildren();
    return 0;
}
