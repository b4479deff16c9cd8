#pragma once
// The atlas the build packs from the source art ("images/images.plist", frames named
// "images::…"), registered when the game starts, as long as no loading screen loads atlases
// by level. Absent (a package without built art) it registers nothing and says so.
#include <string>

#include "engine/Geometry.h"

// The picture scale for a window: 2 when its frame is more than 1.5 times the design size
// (the factor the director scales the design by, the smaller of the two sides), else 1.
int pictureScaleForFrame(const bw::Size& frame, const bw::Size& design);

// True when the atlas was found in the search paths and registered. `scale` becomes the
// texture cache's picture scale: at 2 the build's 2x atlas is taken when there is one, and
// every plain picture (panels, bars, map pictures) its 2x twin; all keep their design sizes.
bool loadCommonAtlases(int scale = 1);

constexpr const char* kCommonAtlasPath = "images/images.plist";
constexpr const char* kCommonAtlas2xPath = "2x/images/images.plist";
constexpr const char* kCommonAtlas2xTexture = "2x/images/images.png";
constexpr const char* kCommonAtlasName = "images";
