#pragma once
// Packing a content folder's ini/ tree into dat/ twins and back, and printing what a
// container holds; the work behind the bulwarkia-dat tool.
#include <ostream>
#include <string>

struct PackResult {
    int written = 0;
    int failed = 0;
    bool ok() const { return failed == 0 && written > 0; }
};

// Every <folder>/ini/<middle>.xml that is a readable XML document becomes
// <out>/dat/<middle>.dat holding the file's exact bytes under the entry "ini/<middle>.xml".
// Progress goes to `report`, problems to the log.
PackResult packFolder(const std::string& folder, const std::string& out, std::ostream& report);
// Every <folder>/dat/<middle>.dat becomes <out>/ini/<middle>.xml. The output path comes
// from the container's location, never from names inside it. An existing file with
// other content is kept unless `force` is set.
PackResult unpackFolder(const std::string& folder, const std::string& out, bool force, std::ostream& report);
// Writes the body of every entry of the container `file` (only the entry `entry` when it
// is not empty) to `out`; false when the file is missing, damaged or has no such entry.
bool dumpContainer(const std::string& file, const std::string& entry, std::ostream& out);
