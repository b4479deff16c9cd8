// The document cache: each description is parsed once per process.
#include <map>
#include <unordered_map>

#include "engine/Log.h"
#include "scenes/SharedSections.h"
#include "scenes/xmlLoader.h"
#include "storage/DataDoc.h"

namespace xmlLoader {

namespace {

std::map<std::string, XmlDoc>& cache() {
    static std::map<std::string, XmlDoc> documents;
    return documents;
}

// Cached documents by their root, each with a number of its own.
std::unordered_map<const void*, uint64_t>& stamps() {
    static std::unordered_map<const void*, uint64_t> numbers;
    return numbers;
}

}  // namespace

XmlDoc getDoc(const std::string& path) {
    auto& documents = cache();
    auto found = documents.find(path);
    if (found != documents.end()) return found->second;

    XmlDoc doc = path.empty() ? nullptr : loadDoc("", path);
    // loadDoc hands back an empty document for a missing file and for one that did not
    // parse whole; neither may stick, or a repaired file would never be read again.
    if (!doc || !doc->document_element()) {
        bw::logf("cannot load xmlfile by path [%s]", path.c_str());
        return std::make_shared<pugi::xml_document>();
    }
    documents.emplace(path, doc);
    static uint64_t last = 0;
    stamps()[doc->internal_object()] = ++last;
    return doc;
}

void clearCache() {
    cache().clear();
    stamps().clear();
    clearParsedActions();
    SharedSections::forget();
}

uint64_t documentStamp(const pugi::xml_node& node) {
    if (stamps().empty()) return 0;
    auto found = stamps().find(node.root().internal_object());
    return found == stamps().end() ? 0 : found->second;
}

bool isCached(const std::string& path) { return cache().count(path) != 0; }

void load(ParamCollection& collection, const std::string& path) {
    XmlDoc doc = getDoc(path);
    for (pugi::xml_node child : doc->document_element().children()) {
        if (child.type() != pugi::node_element) continue;
        collection[child.attribute("name").as_string()] = child.attribute("value").as_string();
    }
}

}  // namespace xmlLoader
