#pragma once
// The save files on disk: choosing the document to open among the primary copy, the plain
// fallback and the backup, refreshing the backup, and writing the primary atomically.
// Nothing good is ever overwritten by something worse: an unusable file never replaces
// a usable one, and a file that is refused is moved aside instead of being destroyed.
#include <string>

#include "storage/DataDoc.h"

struct SavePaths {
    std::string plain;    // "savedata.xml": plain fallback, read only
    std::string primary;  // "savedata.dat"
    std::string backup;   // "savedata2.dat"

    // The three files in `folder` (which ends with "/").
    static SavePaths inFolder(const std::string& folder);
};

// The entry name of the document inside both containers.
extern const char* const kSaveEntryName;

enum class SaveSource { Primary, Plain, Backup, Empty };

// What one candidate file turned out to be.
enum class SaveFileState {
    Missing,
    Damaged,  // unreadable container, XML with errors, or no "root" element
    Foreign,  // a "device" element with another identifier
    Good,
};

// Reads one candidate (a container, or the plain file when `container` is false) into
// `doc`; `doc` holds a document only when the result is Good.
SaveFileState readSaveFile(const std::string& path, bool container, const std::string& deviceId,
                           pugi::xml_document& doc);

struct OpenedSave {
    XmlDocPointer doc;  // always has "root" with a "device" element for `deviceId`
    SaveSource source = SaveSource::Empty;
};

// Opens the store: the primary, then the plain fallback, then the backup, then an empty
// document. Only a good primary refreshes the backup (atomically); damaged or foreign
// containers are renamed aside with a suffix and logged.
OpenedSave openSaveFiles(const SavePaths& paths, const std::string& deviceId);

// Writes the document as the primary container, atomically; false (logged) on failure.
bool writeSaveFile(const std::string& path, const pugi::xml_document& doc);

// Makes sure the document has "root" and, under it, "device" (given `deviceId` when it
// has to be created).
void ensureRootAndDevice(pugi::xml_document& doc, const std::string& deviceId);
