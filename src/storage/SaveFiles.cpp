#include "storage/SaveFiles.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "storage/Container.h"
#include "storage/SaveCheck.h"
#include "storage/Settings.h"

const char* const kSaveEntryName = "savedata.xml";

SavePaths SavePaths::inFolder(const std::string& folder) {
    return SavePaths{folder + "savedata.xml", folder + "savedata.dat", folder + "savedata2.dat"};
}

void ignoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

namespace {

bool fileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

// Renames a refused file out of the way of the next save, keeping any earlier one.
void moveAside(const std::string& path, const char* reason) {
    std::string target = path + "." + reason;
    for (int i = 1; fileExists(target) && i < 1000; ++i) target = path + "." + reason + "." + std::to_string(i);
    if (bw::FileUtils::instance().renameFile(path, target)) {
        bw::logf("save file [%s] is %s; moved to [%s]", path.c_str(), reason, target.c_str());
    } else {
        bw::logf("save file [%s] is %s and cannot be moved aside", path.c_str(), reason);
    }
}

// The document text held by the file, or why there is none.
SaveFileState readDocumentText(const std::string& path, bool container, std::string& fileBytes, std::string& text) {
    std::vector<uint8_t> bytes;
    const int error =
        bw::FileUtils::instance().readFile(path, bytes, static_cast<size_t>(settings::maxContainerBytes()));
    if (error == ENOENT) return SaveFileState::Missing;
    if (error == EFBIG) {
        bw::logf("save file [%s] is too large; refused", path.c_str());
        return SaveFileState::Damaged;
    }
    if (error) {
        bw::logf("save file [%s] cannot be read: %s", path.c_str(), std::strerror(error));
        return SaveFileState::Unreadable;
    }
    fileBytes.assign(bytes.begin(), bytes.end());
    if (!container) {
        text = fileBytes;
    } else {
        text = readFromBuffer(CryptoData(bytes), kSaveEntryName, path).str();
        if (text.empty()) bw::logf("save file [%s] holds no document", path.c_str());
    }
    return text.empty() ? SaveFileState::Damaged : SaveFileState::Good;
}

// Marks a document saved to the backup because the primary could not be read: its
// progress is later than the primary's, which must then give way (kept aside).
const char* const kBackupOnlyAttribute = "backuponly";

bool savedToBackupOnly(const pugi::xml_document& doc) {
    return doc.child("root").attribute(kBackupOnlyAttribute).as_bool();
}

// The backup's document taken as the one in use. The mark is for the files only; the
// next save to the primary must first clear it from the backup, or the backup would win
// over that newer primary at the following start.
void useBackup(pugi::xml_document& doc, const pugi::xml_document& backup, SavePolicy& policy) {
    doc.reset(backup);
    if (savedToBackupOnly(doc)) policy.unmarkBackup = true;
    doc.child("root").remove_attribute(kBackupOnlyAttribute);
}

// The container bytes of the document with a fresh check.
std::string sealedContainer(pugi::xml_document& doc) {
    return makeContainer(kSaveEntryName, CryptoData(sealedDocumentText(doc))).str();
}

}  // namespace

SaveFileState readSaveFile(const std::string& path, bool container, const std::string& deviceId,
                           pugi::xml_document& doc, std::string* fileBytes, bool* sealed) {
    doc.reset();
    if (sealed) *sealed = false;
    std::string bytes, text;
    const SaveFileState read = readDocumentText(path, container, bytes, text);
    if (fileBytes) *fileBytes = bytes;
    if (read != SaveFileState::Good) return read;
    if (!parseDocument(text.data(), text.size(), doc, path)) return SaveFileState::Damaged;
    pugi::xml_node root = doc.document_element();
    if (std::string(root.name()) != "root") {
        bw::logf("save file [%s] has no root element", path.c_str());
        doc.reset();
        return SaveFileState::Damaged;
    }
    const CheckResult check = verifyDocumentText(text, doc);
    if (check == CheckResult::Failed) {
        bw::logf("save file [%s] fails its integrity check [%s]", path.c_str(), root.attribute("check").value());
        doc.reset();
        return SaveFileState::Damaged;
    }
    pugi::xml_node device = root.child("device");
    if (device && deviceId != device.attribute("id").value()) {
        bw::logf("save file [%s] belongs to device [%s]", path.c_str(), device.attribute("id").value());
        doc.reset();
        return SaveFileState::Foreign;
    }
    if (sealed) *sealed = check == CheckResult::Good;
    return SaveFileState::Good;
}

void ensureRootAndDevice(pugi::xml_document& doc, const std::string& deviceId) {
    pugi::xml_node root = doc.child("root");
    if (!root) root = doc.append_child("root");
    if (!root.child("device")) root.append_child("device").append_attribute("id") = deviceId.c_str();
}

namespace {

// Puts `bytes` (a verified primary) in place of the backup. A backup that is damaged or
// another device's is moved aside first rather than destroyed; an unreadable one is left.
bool replaceBackup(const SavePaths& paths, const std::string& deviceId, const std::string& bytes) {
    pugi::xml_document old;
    switch (readSaveFile(paths.backup, true, deviceId, old)) {
        case SaveFileState::Foreign: moveAside(paths.backup, "foreign"); break;
        case SaveFileState::Damaged: moveAside(paths.backup, "damaged"); break;
        case SaveFileState::Unreadable:
            bw::logf("backup save file [%s] cannot be read; not written over", paths.backup.c_str());
            return false;
        case SaveFileState::Missing:
        case SaveFileState::Good: break;
    }
    if (!bw::FileUtils::instance().atomicReplace(paths.backup, bytes)) {
        bw::logf("cannot refresh the backup save file [%s]", paths.backup.c_str());
        return false;
    }
    return true;
}

}  // namespace

OpenedSave openSaveFiles(const SavePaths& paths, const std::string& deviceId) {
    ignoreFileSizeSignal();
    OpenedSave opened;
    opened.doc = std::make_shared<pugi::xml_document>();
    pugi::xml_document& doc = *opened.doc;

    std::string primaryBytes;
    switch (readSaveFile(paths.primary, true, deviceId, doc, &primaryBytes)) {
        case SaveFileState::Good: opened.source = SaveSource::Primary; break;
        case SaveFileState::Foreign: moveAside(paths.primary, "foreign"); break;
        case SaveFileState::Damaged: moveAside(paths.primary, "damaged"); break;
        case SaveFileState::Unreadable:
            opened.policy.primaryUnreadable = true;
            bw::logf("save file [%s] is kept as it is; saves go to [%s] only", paths.primary.c_str(),
                     paths.backup.c_str());
            break;
        case SaveFileState::Missing: break;
    }

    pugi::xml_document backup;
    bool backupSealed = false;
    const SaveFileState backupState = readSaveFile(paths.backup, true, deviceId, backup, nullptr, &backupSealed);
    if (backupState == SaveFileState::Unreadable) opened.policy.backupUnreadable = true;

    if (opened.source == SaveSource::Primary) {
        if (backupState == SaveFileState::Good && backupSealed && savedToBackupOnly(backup)) {
            // Played on the backup last time: the older primary is kept aside, not destroyed.
            bw::logf("backup save file [%s] was saved while [%s] could not be read; used instead",
                     paths.backup.c_str(), paths.primary.c_str());
            moveAside(paths.primary, "older");
            useBackup(doc, backup, opened.policy);
            opened.source = SaveSource::Backup;
        } else if (!opened.policy.backupUnreadable) {
            replaceBackup(paths, deviceId, primaryBytes);
        }
    }
    if (opened.source == SaveSource::Empty && readSaveFile(paths.plain, false, deviceId, doc) == SaveFileState::Good)
        opened.source = SaveSource::Plain;
    if (opened.source == SaveSource::Empty) {
        if (backupState == SaveFileState::Good) {
            useBackup(doc, backup, opened.policy);
            opened.source = SaveSource::Backup;
        }
        // A damaged backup stays where it is until a good copy replaces it.
        if (backupState == SaveFileState::Foreign) moveAside(paths.backup, "foreign");
    }
    if (opened.source == SaveSource::Empty) doc.reset();
    ensureRootAndDevice(doc, deviceId);
    return opened;
}

bool writeSaveFile(const std::string& path, pugi::xml_document& doc) {
    ignoreFileSizeSignal();
    auto& fu = bw::FileUtils::instance();
    const std::string folder = std::filesystem::path(path).parent_path().string();
    if (!folder.empty()) fu.createDirectories(folder);
    if (!fu.atomicReplace(path, sealedContainer(doc))) {
        bw::logf("cannot save user data to [%s]", path.c_str());
        return false;
    }
    return true;
}

bool saveToFiles(const SavePaths& paths, const std::string& deviceId, pugi::xml_document& doc, SavePolicy& policy) {
    ignoreFileSizeSignal();
    if (!policy.primaryUnreadable) {
        pugi::xml_document onDisk;
        std::string primaryBytes;
        switch (readSaveFile(paths.primary, true, deviceId, onDisk, &primaryBytes)) {
            case SaveFileState::Good:
                if (!policy.backupUnreadable) replaceBackup(paths, deviceId, primaryBytes);
                break;
            // Damaged since it was opened or written: kept aside, never made the backup.
            case SaveFileState::Damaged: moveAside(paths.primary, "damaged"); break;
            case SaveFileState::Foreign: moveAside(paths.primary, "foreign"); break;
            case SaveFileState::Unreadable:
                policy.primaryUnreadable = true;
                bw::logf("save file [%s] is kept as it is; saves go to [%s] only", paths.primary.c_str(),
                         paths.backup.c_str());
                break;
            case SaveFileState::Missing: break;
        }
    }
    if (policy.primaryUnreadable) {
        if (policy.backupUnreadable) {
            bw::logf("cannot save user data: neither [%s] nor [%s] can be read", paths.primary.c_str(),
                     paths.backup.c_str());
            return false;
        }
        // The backup is the copy in use; a damaged one is moved aside before it is replaced.
        pugi::xml_document old;
        switch (readSaveFile(paths.backup, true, deviceId, old)) {
            case SaveFileState::Damaged: moveAside(paths.backup, "damaged"); break;
            case SaveFileState::Foreign: moveAside(paths.backup, "foreign"); break;
            case SaveFileState::Unreadable:
                policy.backupUnreadable = true;
                bw::logf("cannot save user data: neither [%s] nor [%s] can be read", paths.primary.c_str(),
                         paths.backup.c_str());
                return false;
            case SaveFileState::Missing:
            case SaveFileState::Good: break;
        }
        doc.child("root").append_attribute(kBackupOnlyAttribute) = "yes";
        const bool saved = writeSaveFile(paths.backup, doc);
        doc.child("root").remove_attribute(kBackupOnlyAttribute);
        return saved;
    }
    if (policy.unmarkBackup) {
        // A crash after this leaves the backup, now unmarked, as the copy to open.
        if (!writeSaveFile(paths.backup, doc)) return false;
        policy.unmarkBackup = false;
    }
    return writeSaveFile(paths.primary, doc);
}
