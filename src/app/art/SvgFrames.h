#pragma once
// Splitting one source SVG into the frames it draws. A frame is a group directly under the
// root element whose id starts with "f-" (<g id="f-walk1">); everything else at the top
// level (shadows, definitions) is shared by all frames. A file without frame groups is one
// picture.
#include <string>
#include <vector>

namespace art {

struct SvgFrame {
    std::string name;     // base + "_" + id without "f-" + ".png", or base + ".png"
    std::string svgText;  // the document with only this frame's group left
};

// `base` is the picture's name without extension ("gamescene/units/towers/arrow1").
// False with `error` naming the file or the offending value in square brackets when the
// text is not an SVG document or a frame id makes an unsafe or repeated name.
bool splitSvgFrames(const std::string& svgText, const std::string& base, std::vector<SvgFrame>& out,
                    std::string& error);

}  // namespace art
