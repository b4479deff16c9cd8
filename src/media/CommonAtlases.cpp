#include "media/CommonAtlases.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "media/ImageManager.h"

bool loadCommonAtlases() {
    if (!bw::FileUtils::instance().isFileExist(kCommonAtlasPath)) {
        bw::logf("ImageManager: no atlas [%s] in the search paths; pictures named images:: are not found",
                 kCommonAtlasPath);
        return false;
    }
    ImageManager::shared().load_plist(kCommonAtlasPath, kCommonAtlasName);
    return true;
}
