/*
 * Reads battle-wide tuning values over a default-built GameParams, so the caller gets a usable
 * object even when the document has no root.
 */
#include "battle/GameParams.h"

#include "battle/XmlAttributes.h"
#include "engine/Log.h"
#include "storage/DataDoc.h"

GameParams GameParams::load(const std::string& path) {
    GameParams params;
    XmlDocPointer doc = loadDoc("", path);
    const pugi::xml_node root = doc->document_element();
    if (!root) {
        bw::logf("game parameters cannot be read [%s], defaults used", path.c_str());
        return params;
    }
    // Steps over comments and text; without an element the handle ends up null and the loop below
    // runs zero times.
    pugi::xml_node list = root.first_child();
    while (list && list.type() != pugi::node_element) list = list.next_sibling();
    for (pugi::xml_node entry : list.children()) {
        if (entry.type() != pugi::node_element) continue;
        const std::string name = entry.attribute("name").value();
        if (name == "max_score_for_start_wave")
            params.maxScoreForStartWave = attrInt(entry, "value", 0, path.c_str());
    }
    return params;
}
