#pragma once
// The atlas the build packs from the source art ("images/images.plist", frames named
// "images::…"), registered when the game starts, as long as no loading screen loads atlases
// by level. Absent (a package without built art) it registers nothing and says so.
#include <string>

// True when the atlas was found in the search paths and registered.
bool loadCommonAtlases();

constexpr const char* kCommonAtlasPath = "images/images.plist";
constexpr const char* kCommonAtlasName = "images";
