#pragma once
// The shipped package as a screen test needs it: file access on assets/ (and the pictures
// the build draws), a save folder of the test's own with a fresh user data store, every type registered, the document
// cache empty and one language selected. Everything is put back when it ends.
#include <string>
#include <vector>

#include "storage/TempDir.h"

namespace bw::testing {

class ShippedPackage {
public:
    explicit ShippedPackage(const std::string& language = "en");
    ~ShippedPackage();
    ShippedPackage(const ShippedPackage&) = delete;
    ShippedPackage& operator=(const ShippedPackage&) = delete;

    // Switches the language of the tables (false when the tables lack it).
    bool selectLanguage(const std::string& code);
    // Sets a macro for the test's lifetime (screens set values before building).
    void setMacro(const std::string& name, const std::string& value);
    const TempDir& saveFolder() const { return _save; }
    // Forgets the user data in memory; the next use reads the save folder back, as a new
    // start of the game would.
    void restartStore();

private:
    TempDir _save;
    std::vector<std::string> _previousPaths;
    std::string _previousWritable;
    std::vector<std::string> _macros;
};

}  // namespace bw::testing
