#pragma once
// Node descriptions (every "ini/…xml" whose first element names a "type" or a
// "template"), built headless through the real node builder: unknown types and
// properties, unparsable actions, missing templates and images, template cycles,
// undefined macros where a name is required, damaged files, callback names nobody
// offers. A picture whose SVG source the package holds under "art/" is drawn by the
// build and so not missing.
//
// A description that a class loads into itself is built into a stand-in offering just
// the names booked for it (callbackContracts), as its owner would, and one built with
// its owner booked around it with such a stand-in around; a template's own callbacks
// are judged where it is used, since the user's owner answers them.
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
    const std::set<std::string>& templates(const Package& package);

    std::set<std::string> _cycles;  // each loop once, whichever file it was entered from
    std::set<std::string> _templates;
    bool _templatesFound = false;
};

}  // namespace lint
