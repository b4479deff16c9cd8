/*
 * Makes one SVG text per frame group: the source is parsed once, the frame ids are collected, and
 * for each id a copy of the document loses the other frame groups. A document without frame groups
 * passes through with its text unchanged. Names are checked before a frame is added.
 */
#include "app/art/SvgFrames.h"

#include <cstring>
#include <set>
#include <sstream>

#include <pugixml.hpp>

#include "app/art/PictureName.h"

namespace art {

namespace {

constexpr const char* kFramePrefix = "f-";

bool isFrameGroup(const pugi::xml_node& node) {
    return std::strcmp(node.name(), "g") == 0 &&
           std::strncmp(node.attribute("id").value(), kFramePrefix, std::strlen(kFramePrefix)) == 0;
}

std::string text(const pugi::xml_document& doc) {
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw);
    return out.str();
}

}  // namespace

// Read `out` only after true: a bad id in the middle leaves the frames before it in the list.
bool splitSvgFrames(const std::string& svgText, const std::string& base, std::vector<SvgFrame>& out,
                    std::string& error) {
    out.clear();
    pugi::xml_document doc;
    if (!doc.load_buffer(svgText.data(), svgText.size()) || std::strcmp(doc.document_element().name(), "svg") != 0) {
        error = "not an SVG document [" + base + "]";
        return false;
    }
    std::vector<std::string> ids;
    for (pugi::xml_node child : doc.document_element().children())
        if (isFrameGroup(child)) ids.emplace_back(child.attribute("id").value());
    if (ids.empty()) {
        if (!isSafePictureName(base + ".png")) {
            error = "unsafe picture name [" + base + ".png]";
            return false;
        }
        out.push_back({base + ".png", svgText});
        return true;
    }
    std::set<std::string> seen;
    for (const std::string& id : ids) {
        const std::string name = base + "_" + id.substr(std::strlen(kFramePrefix)) + ".png";
        // With base "hero", id "f-walk1" gives "hero_walk1.png". A bare "f-" would give
        // "hero_.png", which passes the name check, so it is refused by its length.
        if (!isSafePictureName(name) || id.size() == std::strlen(kFramePrefix)) {
            error = "unsafe frame name [" + name + "]";
            return false;
        }
        if (!seen.insert(name).second) {
            error = "frame [" + name + "] is drawn twice";
            return false;
        }
        pugi::xml_document frame;
        frame.reset(doc);
        pugi::xml_node root = frame.document_element();
        for (pugi::xml_node child = root.first_child(); child;) {
            // The sibling is fetched first because `remove_child` destroys the node it would be
            // read from.
            pugi::xml_node next = child.next_sibling();
            if (isFrameGroup(child) && id != child.attribute("id").value()) root.remove_child(child);
            child = next;
        }
        out.push_back({name, text(frame)});
    }
    return true;
}

}  // namespace art
