#pragma once
// Static checks of unit descriptions, without building any node: every state the machine
// can be in leads into "death", the battle's kill order (stop, then die) reaches it, death
// can be left, tower level files carry their kind and level, projectiles take no
// targets of their own, numbers (properties, machine delays, effects) are numbers, a
// creep moves, and units made by events stay within the content limits. Used by the
// package lint tool and by tests.
#include <string>
#include <vector>

#include <pugixml.hpp>

struct UnitDescriptionIssue {
    std::string file;
    std::string message;
};

// Checks one description (`root` is its first element). `path` is the package-relative
// file ("ini/units/towers/arrow1.xml"), used to recognise tower level files and in the
// messages.
std::vector<UnitDescriptionIssue> checkUnitDescription(const pugi::xml_node& root, const std::string& path);

// Every tower kind of `packageDir`/ini/towers.xml has a description for each priced level.
std::vector<UnitDescriptionIssue> checkTowerCatalogue(const std::string& packageDir);

// Every "*.xml" under `packageDir`/ini/units/, then the tower catalogue.
std::vector<UnitDescriptionIssue> checkUnitDescriptions(const std::string& packageDir);
