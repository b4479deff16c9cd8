/*
 * Swaps process-wide singletons over to the shipped assets and an empty save folder, so that code
 * under test reads them as the game does. The constructor first remembers the file paths it
 * replaces, then clears caches and stores before it registers types and loads languages. The
 * destructor clears them again before the old paths return. Because this state is shared by the
 * whole process, tests using it cannot overlap.
 */
#include "support/ShippedPackage.h"

#include <filesystem>

#include "core/Macros.h"
#include "engine/FileUtils.h"
#include "factory/Factory.h"
#include "lang/Language.h"
#include "media/CurrencyGlyphs.h"
#include "media/ImageManager.h"
#include "scenes/xmlLoader.h"
#include "storage/mlUserData.h"

#ifndef BW_ASSETS_DIR
#define BW_ASSETS_DIR "assets"
#endif
#ifndef BW_GENERATED_DIR
#define BW_GENERATED_DIR ""
#endif

namespace bw::testing {

ShippedPackage::ShippedPackage(const std::string& language) {
    auto& files = FileUtils::instance();
    _previousPaths = files.searchPaths();
    _previousWritable = files.getWritablePath();
    files.setWritablePath(_save.path());
    // Comes after the writable path has changed, so the next use of the store reads the new
    // folder.
    __userdata::reset();
    std::vector<std::string> paths{std::string(BW_ASSETS_DIR) + "/"};
    std::error_code ec;
    // The macro defaults to an empty string, hence the test of its first character. With the error
    // code, a missing directory gives false instead of throwing.
    if (*BW_GENERATED_DIR && std::filesystem::is_directory(BW_GENERATED_DIR, ec))
        paths.push_back(std::string(BW_GENERATED_DIR) + "/");
    files.setSearchPaths(paths);
    xmlLoader::clearCache();
    installCurrencyGlyphs();
    // The atlas the build packs from the art, registered as the game does.
    const std::string atlas = std::string(BW_GENERATED_DIR) + "/images/images.plist";
    if (*BW_GENERATED_DIR && std::filesystem::is_regular_file(atlas, ec)) ImageManager::shared().load_plist(atlas, "images");
    Factory::shared().registration();
    Language::reloadShared();
    selectLanguage(language);
}

ShippedPackage::~ShippedPackage() {
    for (const auto& name : _macros) xmlLoader::macros::erase(name);
    Language::shared().set(Language::kFallbackLanguage);
    xmlLoader::clearCache();
    __userdata::reset();
    FileUtils::instance().setSearchPaths(_previousPaths);
    FileUtils::instance().setWritablePath(_previousWritable);
}

void ShippedPackage::restartStore() { __userdata::reset(); }

bool ShippedPackage::selectLanguage(const std::string& code) {
    Language& language = Language::shared();
    // Checked before set(), so an unknown code leaves the current language as it was.
    if (language.getLanguageIndex(code) < 0) return false;
    language.set(code);
    return language.getCurrentLanguage() == code;
}

void ShippedPackage::setMacro(const std::string& name, const std::string& value) {
    xmlLoader::macros::set(name, value);
    _macros.push_back(name);
}

}  // namespace bw::testing
