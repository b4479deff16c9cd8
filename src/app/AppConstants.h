#pragma once
// Text constants of start-up that other screens use too.
constexpr const char* kPathSound = "audio/sound/";
constexpr const char* kPathMusic = "audio/music/";
constexpr const char* kSoundsEXT = ".ogg";
constexpr const char* kMusicEXT = ".ogg";
constexpr const char* kAtlasImages = "images::";
constexpr const char* kAtlasGameScene = "images::gamescene/";
