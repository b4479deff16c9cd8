/*
 * Maps names to sprite frames and fills the map from atlas files. The public loaders all go
 * through load, which reads the text, parses it, settles on a texture and only then touches the
 * map, so a failure in an earlier step leaves the existing frames as they were. The map holds a
 * counted reference to each frame, and each frame holds one to its texture.
 */
#include "engine/SpriteFrameCache.h"

#include "engine/AtlasFile.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/TextureCache.h"

namespace bw {

SpriteFrameCache& SpriteFrameCache::instance() {
    // Allocated once and not deleted, so its frames and textures are not released during static
    // destruction at exit.
    static SpriteFrameCache* cache = new SpriteFrameCache();
    return *cache;
}

size_t SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistPath) {
    return load(plistPath, nullptr, nullptr);
}

size_t SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistPath, const std::string& texturePath) {
    return load(plistPath, &texturePath, nullptr);
}

size_t SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistPath, Texture* texture) {
    if (!texture) {
        logf("atlas [%s] has no texture", plistPath.c_str());
        return 0;
    }
    return load(plistPath, nullptr, texture);
}

// A given `texture` wins, then `texturePath`; with neither, the description names the picture.
size_t SpriteFrameCache::load(const std::string& plistPath, const std::string* texturePath, Texture* texture) {
    std::string text = FileUtils::instance().getStringFromFile(plistPath);
    if (text.empty()) {
        logf("cannot read atlas [%s]", plistPath.c_str());
        return 0;
    }
    AtlasDesc desc;
    std::string error;
    if (!parseAtlas(text, desc, error)) {
        logf("atlas [%s] is damaged: %s", plistPath.c_str(), error.c_str());
        return 0;
    }
    IntrusivePtr<Texture> tex(texture);
    if (!tex) {
        std::string picture = texturePath ? *texturePath : atlasTexturePath(plistPath, desc);
        tex = TextureCache::instance().addImageAsNamed(picture, false);
        if (!tex) {
            logf("atlas [%s] has no texture [%s]", plistPath.c_str(), picture.c_str());
            return 0;
        }
    }
    size_t added = 0;
    const float texW = static_cast<float>(tex->getPixelsWide()), texH = static_cast<float>(tex->getPixelsHigh());
    for (const auto& f : desc.frames) {
        // A region past the picture's edge would sample outside it; such a frame is dropped.
        float w = f.rotated ? f.rect.size.height : f.rect.size.width;
        float h = f.rotated ? f.rect.size.width : f.rect.size.height;
        // The test uses the stored size. A 60 x 40 frame turned at x = 480 takes 40 columns and
        // ends at 520, so a 512 pixel wide texture drops it.
        if (f.rect.origin.x < 0 || f.rect.origin.y < 0 || f.rect.origin.x + w > texW || f.rect.origin.y + h > texH) {
            logf("atlas [%s]: frame [%s] lies outside its texture", plistPath.c_str(), f.name.c_str());
            continue;
        }
        // Sprites showing an earlier frame of this name hold their own reference and go on showing
        // it.
        _frames[f.name] = SpriteFrame::create(tex.get(), f.rect, f.rotated, f.offset, f.sourceSize);
        ++added;
    }
    _loadedFiles.insert(plistPath);
    return added;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (frame) _frames[name] = frame;
}

// The pointer is borrowed from the map; a caller that needs the frame after its removal must hold
// a handle to it.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = _frames.find(name);
    return it == _frames.end() ? nullptr : it->second.get();
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) { _frames.erase(name); }

void SpriteFrameCache::removeSpriteFrames() {
    _frames.clear();
    _loadedFiles.clear();
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    for (auto it = _frames.begin(); it != _frames.end();) {
        // A count of 1 is the map's own reference. erase returns the next entry, so the iterator
        // is advanced only when nothing was erased.
        if (it->second->referenceCount() == 1)
            it = _frames.erase(it);
        else
            ++it;
    }
}

}  // namespace bw
