#pragma once
// Called first by the game and every content tool: from then on content named by absolute
// path stays inside the package, the build's generated pictures and the save folder.
#include "engine/FileUtils.h"

inline void containContentPaths() {
    bw::FileUtils::instance().containAbsoluteNames(true);
#ifdef BW_GENERATED_DIR
    bw::FileUtils::instance().addTrustedFolder(BW_GENERATED_DIR);
#endif
}
