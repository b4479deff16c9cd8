#pragma once
// A game package on disk (the folder that holds ini/, images/, sounds...) and the
// process-wide state a check needs while it reads it: search paths, macros, atlases.
#include <map>
#include <string>
#include <vector>

namespace lint {

class Package {
public:
    explicit Package(std::string root);

    const std::string& root() const { return _root; }
    // Every "ini/…xml" of the package (or named by a "dat/…dat" twin), the language
    // files under "lang/" and the player scripts under "scripts/" that are there, sorted.
    std::vector<std::string> contentFiles() const;
    // The file's full path in the package, or "" when it is not there.
    std::string fullPath(const std::string& relative) const;

    // Extra macros and atlases for descriptions that rely on values the game sets at
    // run time (--define, --atlas).
    std::map<std::string, std::string> defines;
    std::vector<std::pair<std::string, std::string>> atlases;  // description path, atlas name

private:
    std::string _root;
};

// Points file access at the package, fills the macro table as start-up does (the
// package's "ini/sounds.xml", then the fixed platform values, then the defines),
// registers the atlases and the game's types. Restores paths and macros when it ends.
class PackageScope {
public:
    explicit PackageScope(const Package& package);
    ~PackageScope();
    PackageScope(const PackageScope&) = delete;
    PackageScope& operator=(const PackageScope&) = delete;

private:
    std::vector<std::string> _previousPaths;
    std::vector<std::string> _macros;
};

}  // namespace lint
