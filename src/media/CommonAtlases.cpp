#include "media/CommonAtlases.h"

#include <algorithm>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/TextureCache.h"
#include "media/ImageManager.h"

int pictureScaleForFrame(const bw::Size& frame, const bw::Size& design) {
    if (design.width <= 0 || design.height <= 0) return 1;
    const float factor = std::min(frame.width / design.width, frame.height / design.height);
    return factor > 1.5f ? 2 : 1;
}

bool loadCommonAtlases(int scale) {
    auto& files = bw::FileUtils::instance();
    if (scale == 2 && files.isFileExist(kCommonAtlas2xPath)) {
        // The texture is marked before its frames are made, so every sprite of the atlas
        // draws its 2x pixels at half scale.
        if (IntrusivePtr<bw::Texture> picture = bw::TextureCache::instance().addImage(kCommonAtlas2xTexture, false)) {
            picture->setContentScale(2);
            ImageManager::shared().load_plist(kCommonAtlas2xPath, kCommonAtlasName);
            return true;
        }
        bw::logf("ImageManager: the 2x atlas [%s] has no picture; the 1x one is used", kCommonAtlas2xPath);
    }
    if (!files.isFileExist(kCommonAtlasPath)) {
        bw::logf("ImageManager: no atlas [%s] in the search paths; pictures named images:: are not found",
                 kCommonAtlasPath);
        return false;
    }
    ImageManager::shared().load_plist(kCommonAtlasPath, kCommonAtlasName);
    return true;
}
