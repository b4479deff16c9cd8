/*
 * Lists and locates the files of a package and switches the process over to it for the length of a
 * check. Package only looks at the disk. PackageScope changes shared state: it saves the search
 * paths, points them at the root, fills the macros and registers atlases and types; its destructor
 * erases those macros and puts the paths back. Descriptions that rely on this state have to be
 * read while the scope is alive.
 */
#include "lint/Package.h"

#include <algorithm>
#include <filesystem>

#include "core/Macros.h"
#include "engine/FileUtils.h"
#include "factory/Factory.h"
#include "lang/Language.h"
#include "media/ImageManager.h"
#include "scenes/xmlLoader.h"

namespace fs = std::filesystem;

namespace lint {

namespace {

bool hasExtension(const fs::path& p, const char* ext) { return p.extension() == ext; }

// Values the start-up sequence sets after reading the sounds list.
const std::pair<const char*, const char*> kPlatformMacros[] = {
    {"sound_dir", "audio/sound/"}, {"sound_ext", ".ogg"},       {"music_dir", "audio/music/"},
    {"music_ext", ".ogg"},         {"MOBILE_visible", "yes"},   {"PLATFORM_PC", "no"},
    {"PLATFORM_MOBILE", "yes"},    {"PLATFORM_ANDROID", "yes"}, {"fullscreen", "on"},
};

}  // namespace

Package::Package(std::string root) : _root(std::move(root)) {
    while (_root.size() > 1 && _root.back() == '/') _root.pop_back();
}

std::vector<std::string> Package::contentFiles() const {
    std::vector<std::string> files;
    std::error_code ec;
    for (const char* folder : {"ini", "dat"}) {
        const fs::path base = fs::path(_root) / folder;
        if (!fs::is_directory(base, ec)) continue;
        // With an error code the walk ends on a failure instead of throwing.
        for (auto it = fs::recursive_directory_iterator(base, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            if (!it->is_regular_file(ec)) continue;
            const fs::path relative = fs::relative(it->path(), _root, ec);
            std::string text = relative.generic_string();
            if (std::string(folder) == "ini" && hasExtension(relative, ".xml")) {
                files.push_back(text);
            } else if (std::string(folder) == "dat" && hasExtension(relative, ".dat")) {
                // The twin stands for the description the game asks for.
                text = "ini/" + text.substr(4, text.size() - 8) + ".xml";
                // For dat/units/x.dat, 15 characters long, 15 - 8 = 7 characters from position 4
                // are units/x, listed as ini/units/x.xml.
                files.push_back(text);
            }
        }
    }
    // The simulator's player scripts.
    const fs::path scripts = fs::path(_root) / "scripts";
    if (fs::is_directory(scripts, ec))
        for (const fs::directory_entry& entry : fs::directory_iterator(scripts, ec))
            if (entry.is_regular_file(ec) && hasExtension(entry.path(), ".txt"))
                files.push_back("scripts/" + entry.path().filename().generic_string());
    // The language tables are read by name, never by folder: only these three count.
    for (const char* file : {Language::kRowsPath, Language::kExtraRowsPath, Language::kChoicePath})
        if (!fullPath(file).empty()) files.emplace_back(file);
    // unique removes only equal neighbours, so the sort comes first. Doubles arise when a
    // description is there both as xml and as its dat twin.
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());
    return files;
}

std::string Package::fullPath(const std::string& relative) const {
    std::error_code ec;
    const fs::path p = fs::path(_root) / relative;
    return fs::is_regular_file(p, ec) ? p.string() : std::string();
}

PackageScope::PackageScope(const Package& package) {
    auto& files = bw::FileUtils::instance();
    _previousPaths = files.searchPaths();
    files.setSearchPaths({package.root() + "/"});
    // Documents cached under the previous paths could answer for the same relative names, so they
    // go before the first load.
    xmlLoader::clearCache();

    auto set = [&](const std::string& name, const std::string& value) {
        xmlLoader::macros::set(name, value);
        _macros.push_back(name);
    };
    ParamCollection sounds;
    // The list may be there as xml or only as its dat twin, but it is asked for by its xml name in
    // both cases.
    if (!package.fullPath("ini/sounds.xml").empty() || !package.fullPath("dat/sounds.dat").empty())
        xmlLoader::load(sounds, "ini/sounds.xml");
    // The defines are set last. A name found in several sources is noted in _macros each time and
    // erased as often.
    for (const auto& [name, value] : sounds) set(name, value);
    for (const auto& [name, value] : kPlatformMacros) set(name, value);
    for (const auto& [name, value] : package.defines) set(name, value);

    for (const auto& [plist, name] : package.atlases) ImageManager::shared().load_plist(plist, name);
    Factory::shared().registration();
}

PackageScope::~PackageScope() {
    for (const auto& name : _macros) xmlLoader::macros::erase(name);
    xmlLoader::clearCache();
    bw::FileUtils::instance().setSearchPaths(_previousPaths);
}

}  // namespace lint
