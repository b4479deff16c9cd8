#pragma once
// Node descriptions (every "ini/…xml" whose first element names a "type" or a
// "template"), built headless through the real node builder: unknown types and
// properties, unparsable actions, missing templates and images, template cycles,
// undefined macros where a name is required, damaged files. A picture whose SVG source
// the package holds under "art/" is drawn by the build and so not missing.
#include <set>
#include <string>

#include "lint/Checker.h"

namespace lint {

class DescriptionChecker : public Checker {
public:
    std::string name() const override { return "descriptions"; }
    int claim(const Package& package, const std::string& file) const override;
    void check(const Package& package, const std::string& file, Report& report) override;

private:
    std::set<std::string> _cycles;  // each loop once, whichever file it was entered from
};

}  // namespace lint
