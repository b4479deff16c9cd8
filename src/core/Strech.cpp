/*
 * Parses a stretch rule written as size:mode[clamps] and applies it to a node's scale.
 * strToStrech() separates the three parts and readClamps() fills in the limits; strechNode() later
 * derives the scale from the target size and the node's content size, then limits it.
 */
#include "core/Strech.h"

#include <algorithm>

#include "core/Convert.h"
#include "core/ParamCollection.h"
#include "engine/Log.h"
#include "engine/Node.h"

namespace {

void readClamps(Strech& rule, const std::string& text) {
    ParamCollection clamps(text);
    auto apply = [&clamps](const char* key, float& field) {
        // A key that is absent leaves the field at the value Strech starts with.
        if (clamps.isExist(key)) field = strToFloat(clamps.get(key));
    };
    apply("maxx", rule.maxX);
    apply("maxu", rule.maxY);
    apply("minx", rule.minX);
    apply("miny", rule.minY);
    // The two-axis keys come last and win.
    if (clamps.isExist("max")) rule.maxX = rule.maxY = strToFloat(clamps.get("max"));
    if (clamps.isExist("min")) rule.minX = rule.minY = strToFloat(clamps.get("min"));
}

}  // namespace

Strech strToStrech(const std::string& text) {
    Strech rule;
    std::string sizeText;
    std::string modeText;
    size_t open = text.rfind('[');
    if (open != std::string::npos) {
        // The last colon before the bracket is used, since the size may hold colons of its own:
        // "frame:1x1:xy[min:1]" gives size "frame:1x1" and mode "xy". A bracket at position 0 is
        // handled apart because open - 1 would wrap.
        size_t colon = open == 0 ? std::string::npos : text.rfind(':', open - 1);
        if (colon != std::string::npos) {
            sizeText = text.substr(0, colon);
            modeText = text.substr(colon + 1, open - colon - 1);
        }
        size_t close = text.rfind(']');
        if (close != std::string::npos && close < open) {
            bw::logf("strToStrech: [%s] has ']' before '[', clamps read to the end", text.c_str());
            close = std::string::npos;
        }
        // Without a closing bracket the clamps run to the end of the text.
        readClamps(rule, text.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1));
    } else {
        size_t colon = text.rfind(':');
        if (colon != std::string::npos) {
            sizeText = text.substr(0, colon);
            modeText = text.substr(colon + 1);
        }
    }
    rule.size = strToSize(sizeText);
    rule.mode = strToStrechMode(modeText);
    return rule;
}

void strechNode(bw::Node* node, const Strech& rule) {
    if (!node) return;
    const bw::Size& content = node->getContentSize();
    // Guards the divisions below; such a node keeps its scale.
    if (content.width == 0 || content.height == 0) return;
    float sx = rule.size.width / content.width;
    float sy = rule.size.height / content.height;
    float x = node->getScaleX();
    float y = node->getScaleY();
    switch (rule.mode) {
        // For content 100x50 and target 200x200, sx is 2 and sy is 4: Min scales by 2 and fits
        // inside, Max scales by 4 and covers the target.
        case Strech::Min: x = y = std::min(sx, sy); break;
        case Strech::Max: x = y = std::max(sx, sy); break;
        case Strech::X: x = sx; break;
        case Strech::Y: y = sy; break;
        case Strech::XY: x = sx; y = sy; break;
        default: break;
    }
    if (node->getScaleX() < 0) y = -y;
    // A limit of -1 means none. Limits apply in every mode, even to an axis whose scale the mode
    // left alone.
    if (rule.maxX != -1) x = std::min(x, rule.maxX);
    if (rule.maxY != -1) y = std::min(y, rule.maxY);
    // Minimums come after maximums and win a conflict: max 1 with min 2 gives 2.
    if (rule.minX != -1) x = std::max(x, rule.minX);
    if (rule.minY != -1) y = std::max(y, rule.minY);
    node->setScale(x, y);
}
