#pragma once
// Sprite frames by name, filled from atlas descriptions (format in AtlasFile.h).
// instance() is the shared cache; a local SpriteFrameCache is a private one that loads an
// atlas without registering anything globally (and releases it when it goes away).
#include <map>
#include <set>
#include <string>

#include "engine/SpriteFrame.h"

namespace bw {

class SpriteFrameCache {
public:
    static SpriteFrameCache& instance();
    SpriteFrameCache() = default;
    SpriteFrameCache(const SpriteFrameCache&) = delete;
    SpriteFrameCache& operator=(const SpriteFrameCache&) = delete;

    // Loads an atlas; its picture is found as AtlasFile.h says (through the texture cache,
    // so a picture loaded asynchronously before is reused). Returns the number of frames
    // added. A missing or damaged description, or a missing picture, adds none and logs one
    // line naming the file. A frame name already present is replaced.
    size_t addSpriteFramesWithFile(const std::string& plistPath);
    size_t addSpriteFramesWithFile(const std::string& plistPath, const std::string& texturePath);
    size_t addSpriteFramesWithFile(const std::string& plistPath, Texture* texture);
    bool isSpriteFramesWithFileLoaded(const std::string& plistPath) const { return _loadedFiles.count(plistPath) > 0; }

    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // Null when unknown.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFrames();
    // Frames nobody else holds.
    void removeUnusedSpriteFrames();

    // Every frame, ordered by name.
    const std::map<std::string, IntrusivePtr<SpriteFrame>>& frames() const { return _frames; }

private:
    size_t load(const std::string& plistPath, const std::string* texturePath, Texture* texture);

    std::map<std::string, IntrusivePtr<SpriteFrame>> _frames;
    std::set<std::string> _loadedFiles;
};

}  // namespace bw
