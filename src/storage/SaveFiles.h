#pragma once
// The save files on disk: choosing the document to open among the primary copy, the plain
// fallback and the backup, keeping the backup one save behind, and writing atomically.
// Nothing good is ever overwritten by something worse: an unusable file never replaces
// a usable one, a file that is refused is moved aside instead of being destroyed, and a
// file that cannot be read is never written over.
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
    Unreadable,  // present, but reading it failed (denied, disk error): not known to be bad
    Damaged,     // unreadable container, XML with errors, no "root", or a failing check
    Foreign,     // a "device" element with another identifier
    Good,        // with a matching check, or written before the check existed
};

// Reads one candidate (a container, or the plain file when `container` is false) into
// `doc`; `doc` holds a document only when the result is Good. `fileBytes`, when given,
// receives the file exactly as read (for copying a verified primary to the backup);
// `sealed`, when given, tells whether a Good document carried a matching check.
SaveFileState readSaveFile(const std::string& path, bool container, const std::string& deviceId,
                           pugi::xml_document& doc, std::string* fileBytes = nullptr, bool* sealed = nullptr);

// How the saves of an open store go, decided when it opens.
struct SavePolicy {
    // The primary could not be read: it is never written, saves go to the backup.
    bool primaryUnreadable = false;
    // The backup could not be read: it is never written.
    bool backupUnreadable = false;
    // The document came from a backup saved while the primary could not be read: the
    // next save to the primary first rewrites the backup without that mark.
    bool unmarkBackup = false;
};

struct OpenedSave {
    XmlDocPointer doc;  // always has "root" with a "device" element for `deviceId`
    SaveSource source = SaveSource::Empty;
    SavePolicy policy;
};

// Opens the store: the primary, then the plain fallback, then the backup, then an empty
// document. A good primary refreshes the backup (atomically), unless the backup was saved
// while the primary could not be read: that later progress is used and the older primary
// is moved aside. Damaged or foreign containers are renamed aside with a suffix and
// logged. Ignores SIGXFSZ, so a file-size limit fails a save instead of killing the game.
OpenedSave openSaveFiles(const SavePaths& paths, const std::string& deviceId);

// Saves the document as `policy` says: normally the verified primary becomes the backup
// and the document (with a fresh check) replaces the primary; with an unreadable primary
// the document, marked so, replaces the backup only. False (logged) when the document
// reached no file.
bool saveToFiles(const SavePaths& paths, const std::string& deviceId, pugi::xml_document& doc, SavePolicy& policy);

// Writes the document (with a fresh check) as the container `path`, atomically; false
// (logged) on failure.
bool writeSaveFile(const std::string& path, pugi::xml_document& doc);

// Makes sure the document has "root" and, under it, "device" (given `deviceId` when it
// has to be created).
void ensureRootAndDevice(pugi::xml_document& doc, const std::string& deviceId);

// A file-size limit must make a write fail with EFBIG rather than end the process.
void ignoreFileSizeSignal();
