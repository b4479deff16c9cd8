/*
 * Reads a unit's XML description the first time its name is asked for, folds its chain of
 * templates into the root element, and keeps the layer, type and radius found there. Later
 * requests for that name are answered from the map without touching the file. A description that
 * cannot be read is stored too, with the default values, so its failure is logged once and not
 * retried until the records are cleared.
 */
#include "battle/mlUnitInfo.h"

#include <set>

#include <pugixml.hpp>

#include "battle/XmlAttributes.h"
#include "engine/Log.h"
#include "storage/DataDoc.h"

const mlUnitInfo::Info& mlUnitInfo::info(const std::string& name) {
    auto it = _infos.find(name);
    if (it == _infos.end()) {
        // fetch stores a record on both of its paths, so the second find succeeds. The returned
        // reference stays valid while other units are added, because map nodes do not move, but
        // not past clear().
        fetch(name);
        it = _infos.find(name);
    }
    return it->second;
}

void mlUnitInfo::fetch(const std::string& name) {
    Info record;
    const std::string path = kFolder + name + ".xml";
    XmlDocPointer doc = loadDoc("", path);
    pugi::xml_node root = doc ? doc->document_element() : pugi::xml_node();
    if (!root) {
        bw::logf("mlUnitInfo: cannot load unit description [%s]", path.c_str());
        _infos.emplace(name, record);
        return;
    }

    // Each template's attributes overwrite the unit's; a template may name the next one.
    std::set<std::string> visited;
    int depth = 0;
    while (pugi::xml_attribute link = root.attribute("template")) {
        const std::string templatePath = link.as_string();
        // The link is removed before the template is merged, so a "template" attribute found after
        // the merge can only have come from that template. When the template has none, the loop
        // ends.
        root.remove_attribute(link);
        if (++depth > kMaxTemplateDepth || !visited.insert(templatePath).second) {
            bw::logf("mlUnitInfo: template chain of [%s] loops or is too deep at [%s], cut there", path.c_str(),
                     templatePath.c_str());
            break;
        }
        XmlDocPointer templateDoc = loadDoc("", templatePath);
        pugi::xml_node templateRoot = templateDoc ? templateDoc->document_element() : pugi::xml_node();
        if (!templateRoot) {
            bw::logf("mlUnitInfo: cannot load template [%s] of [%s]", templatePath.c_str(), path.c_str());
            break;
        }
        for (pugi::xml_attribute attribute : templateRoot.attributes()) {
            pugi::xml_attribute target = root.attribute(attribute.name());
            if (!target) target = root.append_attribute(attribute.name());
            target.set_value(attribute.value());
        }
    }

    if (pugi::xml_attribute layer = root.attribute("unitlayer")) {
        const std::string text = layer.as_string();
        // A missing attribute leaves the default earth layer, while one that is present but empty
        // means any layer.
        record.layer = text.empty() ? UnitLayer::any : strToUnitLayer(text);
    }
    record.type = strToUnitType(root.attribute("unittype").as_string());
    record.radius = attrFloat(root, "radius", 0.f, path.c_str());
    _infos.emplace(name, record);
}
