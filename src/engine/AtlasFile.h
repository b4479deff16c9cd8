#pragma once
// Reading atlas descriptions: a property-list style XML file that sits beside its picture
// (the same path with ".png" instead of ".plist", unless the metadata names one).
//
//   <plist version="1.0">
//     <dict>
//       <key>frames</key>
//       <dict>
//         <key>tower_1.png</key>              one entry per frame, any number
//         <dict>
//           <key>frame</key>      <string>{{x,y},{w,h}}</string>   region in the picture:
//                                 origin top left in pixels, size as shown (not turned)
//           <key>offset</key>     <string>{x,y}</string>   optional, default {0,0}: centre
//                                 of the trimmed region relative to the original's, y up
//           <key>rotated</key>    <true/> or <false/>      optional, default false: stored
//                                 turned 90° clockwise (occupies h × w pixels)
//           <key>sourceSize</key> <string>{w,h}</string>   optional, default the frame's
//                                 size: the untrimmed original
//         </dict>
//       </dict>
//       <key>metadata</key>                   optional
//       <dict>
//         <key>textureFileName</key> <string>atlas.png</string>   relative to the file
//       </dict>
//     </dict>
//   </plist>
//
// Numbers use the C locale's decimal point. Anything else in a dictionary is ignored.
#include <string>
#include <vector>

#include "engine/Geometry.h"

namespace bw {

struct AtlasFrameDesc {
    std::string name;
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size sourceSize;
};

struct AtlasDesc {
    std::vector<AtlasFrameDesc> frames;  // in document order
    std::string textureFileName;         // as written in the metadata ("" when absent)
};

// Parses the text of an atlas description. On any damage (not XML, no "frames" dictionary,
// a malformed rectangle or point) returns false with `error` describing it, the offending
// value in square brackets.
bool parseAtlas(const std::string& text, AtlasDesc& out, std::string& error);

// "{x,y}" and "{{x,y},{w,h}}" as the format writes them.
bool parsePlistPoint(const std::string& text, Vec2& out);
bool parsePlistRect(const std::string& text, Rect& out);

// The picture of an atlas: the metadata's name beside the description, or the description's
// path with its ".plist" extension replaced by ".png".
std::string atlasTexturePath(const std::string& plistPath, const AtlasDesc& desc);

}  // namespace bw
