#pragma once
// Which texts may serve as element names in the save file: user-data keys and profile
// names become element names, and a bad one would make the whole file unreadable.
#include <string>

// A letter or "_" first, then letters, digits, "_", "-" or "."; ASCII only, no ":" (which
// the XML reader would treat as a namespace prefix).
bool isXmlName(const std::string& name);
