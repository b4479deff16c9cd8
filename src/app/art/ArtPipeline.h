#pragma once
// The picture pipeline run at build time: every SVG under the art folder is split into its
// frames (SvgFrames.h), rendered at each scale by rsvg-convert, and written to the output
// folder, the scale's own root being OUT for 1× and OUT/2x for 2×:
//   ART/atlas/NAME.svg  -> frames "NAME[_id].png" of the one atlas ROOT/images/images.plist
//                          (+ .png), registered by the game as "images", so found as
//                          "images::NAME[_id].png"
//   ART/images/NAME.svg -> plain pictures ROOT/images/NAME[_id].png
// plus a contact sheet of every atlas page in OUT/contact/. Output is the same bytes on
// every run: files are taken in name order and the renderer has no randomness.
#include <set>
#include <string>
#include <vector>

#include "app/art/AtlasPacker.h"

namespace art {

struct PipelineOptions {
    std::string artDir, outDir;
    std::vector<int> scales{1, 2};
    unsigned jobs = 2;                      // renderer processes at once
    std::string renderer = "rsvg-convert";  // command, found on PATH
};

struct ScaleFigures {
    int scale = 1;
    size_t frames = 0;  // atlas frames
    size_t plainPictures = 0;
    int pageWidth = 0, pageHeight = 0;
    double fillRatio = 0;
    size_t textureBytes = 0;  // the atlas page as RGBA8
};

struct PipelineResult {
    std::vector<ScaleFigures> scales;
    std::set<std::string> provided;  // names descriptions may use ("images::…", "images/….png")
};

// False when anything could not be read, rendered, packed or written; every problem is one
// line in `errors` naming the file or picture in square brackets.
bool runArtPipeline(const PipelineOptions& options, PipelineResult& result, std::vector<std::string>& errors);

// The picture names ("images::….png" and "images/….png") written in the descriptions under
// PACKAGE/ini, each with the first file naming it.
std::vector<std::pair<std::string, std::string>> picturesNamedBy(const std::string& packageDir);

// Named pictures that neither `provided` nor the package's own files supply, in name order,
// as "picture [NAME] named by FILE".
std::vector<std::string> missingPictures(const std::string& packageDir, const std::set<std::string>& provided);

}  // namespace art
