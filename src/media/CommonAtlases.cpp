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
    // From here on every picture and atlas is taken from its 2x twin where the build made one.
    bw::TextureCache::instance().setPictureScale(scale);
    if (!bw::FileUtils::instance().isFileExist(kCommonAtlasPath)) {
        bw::logf("ImageManager: no atlas [%s] in the search paths; pictures named images:: are not found",
                 kCommonAtlasPath);
        return false;
    }
    ImageManager::shared().load_plist(kCommonAtlasPath, kCommonAtlasName);
    return true;
}
