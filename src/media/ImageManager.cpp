#include "media/ImageManager.h"

#include "engine/AtlasFile.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

namespace {

constexpr const char* kNotRegistered = "its frames are not registered, sprites use image files";

// The atlas's picture when its description can be used; otherwise one log line naming the
// file and what happens `instead`, and empty.
IntrusivePtr<bw::Texture> atlasTexture(const std::string& plistPath, const char* instead = kNotRegistered) {
    const std::string text = bw::FileUtils::instance().getStringFromFile(plistPath);
    if (text.empty()) {
        bw::logf("ImageManager: cannot read atlas [%s]; %s", plistPath.c_str(), instead);
        return nullptr;
    }
    bw::AtlasDesc desc;
    std::string error;
    if (!bw::parseAtlas(text, desc, error)) {
        bw::logf("ImageManager: atlas [%s] is damaged (%s); %s", plistPath.c_str(), error.c_str(), instead);
        return nullptr;
    }
    const std::string picture = bw::atlasTexturePath(plistPath, desc);
    IntrusivePtr<bw::Texture> texture = bw::TextureCache::instance().addImageAsNamed(picture, false);
    if (!texture) {
        bw::logf("ImageManager: atlas [%s] has no picture [%s]; %s", plistPath.c_str(), picture.c_str(), instead);
    }
    return texture;
}

}  // namespace

ImageManager::ImageManager() { push(); }

void ImageManager::push() {
    scopes.emplace_back();
    bw::TextureCache::instance().notePicturesChanged();
}

void ImageManager::pop() {
    if (scopes.size() <= 1) {
        bw::log("ImageManager: the bottom image scope is kept; nothing popped");
        return;
    }
    bw::TextureCache& cache = bw::TextureCache::instance();
    cache.removeUnusedTextures();
    for (const auto& [plist, texture] : scopes.back().textures) {
        // An atlas registered in a lower scope as well still needs its cached picture.
        if (!heldByOtherScope(texture.get())) cache.removeTexture(texture.get());
    }
    scopes.pop_back();
    cache.notePicturesChanged();
}

void ImageManager::pushLevelScope() {
    while (scopes.size() > 1) pop();
    push();
}

bool ImageManager::heldByOtherScope(const bw::Texture* texture) const {
    for (size_t i = 0; i + 1 < scopes.size(); ++i) {
        for (const auto& [plist, held] : scopes[i].textures) {
            if (held.get() == texture) return true;
        }
    }
    return false;
}

void ImageManager::load_plist(const std::string& plistPath, const std::string& name) {
    const std::string atlas = name.empty() ? plistPath : name;
    Resources& top = scopes.back();
    if (top.atlases.count(atlas)) return;

    // At picture scale 2 the atlas comes from its sharper twin when there is one; its
    // texture, in the twin folder, has content scale 2, so the frames keep their design sizes.
    std::string description = bw::TextureCache::instance().scaledTwin(plistPath);
    IntrusivePtr<bw::Texture> picture;
    if (!description.empty()) picture = atlasTexture(description, "the 1x atlas is used");
    if (!picture) {
        description = plistPath;
        picture = atlasTexture(plistPath);
    }
    if (!picture) return;
    // A private cache, so that the atlas's bare frame names never reach the shared one.
    bw::SpriteFrameCache loaded;
    loaded.addSpriteFramesWithFile(description, picture.get());

    top.atlases[atlas] = plistPath;
    // The cache's map is ordered by name, so the first frame is the first by name.
    for (const auto& [frameName, frame] : loaded.frames()) {
        top.frames.emplace(atlas + "::" + frameName, frame);
    }
    if (!loaded.frames().empty()) {
        top.textures[plistPath] = loaded.frames().begin()->second->getTexture();
    }
    bw::TextureCache::instance().notePicturesChanged();
}

IntrusivePtr<bw::SpriteFrame> ImageManager::spriteFrame(const std::string& name) const {
    const auto& frames = scopes.front().frames;
    auto it = frames.find(name);
    return it == frames.end() ? nullptr : it->second;
}

IntrusivePtr<bw::Sprite> ImageManager::sprite(const std::string& name) const {
    IntrusivePtr<bw::Sprite> result;
    if (IntrusivePtr<bw::SpriteFrame> frame = spriteFrame(name)) {
        result = bw::Sprite::createWithSpriteFrame(frame.get());
    } else if (IntrusivePtr<bw::Texture> picture = bw::TextureCache::instance().addImage(name, false)) {
        result = bw::Sprite::createWithTexture(picture.get());
    }
    if (!result) bw::logf("Sprite with resource [%s] not created.", name.c_str());
    return result;
}

IntrusivePtr<bw::Texture> ImageManager::texture(const std::string& path) const {
    return bw::TextureCache::instance().addImage(path);
}

IntrusivePtr<bw::Texture> ImageManager::textureForPLIST(const std::string& plistPath) const {
    const auto& textures = scopes.front().textures;
    auto it = textures.find(plistPath);
    if (it == textures.end()) {
        bw::logf("texture for plist[%s] not found", plistPath.c_str());
        return nullptr;
    }
    return it->second;
}
