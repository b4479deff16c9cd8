#include "storage/SaveFiles.h"

#include <filesystem>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "storage/Container.h"
#include "storage/Settings.h"

const char* const kSaveEntryName = "savedata.xml";

SavePaths SavePaths::inFolder(const std::string& folder) {
    return SavePaths{folder + "savedata.xml", folder + "savedata.dat", folder + "savedata2.dat"};
}

namespace {

bool fileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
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

bool readWholeFile(const std::string& path, bool container, CryptoData& out) {
    if (container) {
        CryptoData file;
        if (!readContainerFile(path, file)) return false;
        out = readFromBuffer(file, kSaveEntryName, path);
        if (out.empty()) bw::logf("save file [%s] holds no document", path.c_str());
        return true;
    }
    if (bw::FileUtils::instance().fileSize(path) > settings::maxContainerBytes()) {
        bw::logf("save file [%s] is too large; refused", path.c_str());
        return false;
    }
    out = CryptoData(bw::FileUtils::instance().getDataFromFile(path));
    return true;
}

}  // namespace

SaveFileState readSaveFile(const std::string& path, bool container, const std::string& deviceId,
                           pugi::xml_document& doc) {
    doc.reset();
    if (!fileExists(path)) return SaveFileState::Missing;
    CryptoData body;
    if (!readWholeFile(path, container, body) || body.empty()) return SaveFileState::Damaged;
    if (!parseDocument(body.data(), body.size(), doc, path)) return SaveFileState::Damaged;
    pugi::xml_node root = doc.document_element();
    if (std::string(root.name()) != "root") {
        bw::logf("save file [%s] has no root element", path.c_str());
        doc.reset();
        return SaveFileState::Damaged;
    }
    pugi::xml_node device = root.child("device");
    if (device && deviceId != device.attribute("id").value()) {
        bw::logf("save file [%s] belongs to device [%s]", path.c_str(), device.attribute("id").value());
        doc.reset();
        return SaveFileState::Foreign;
    }
    return SaveFileState::Good;
}

void ensureRootAndDevice(pugi::xml_document& doc, const std::string& deviceId) {
    pugi::xml_node root = doc.child("root");
    if (!root) root = doc.append_child("root");
    if (!root.child("device")) root.append_child("device").append_attribute("id") = deviceId.c_str();
}

namespace {

// Copies a good primary over the backup, unless the backup is another device's file,
// which is first moved aside.
void refreshBackup(const SavePaths& paths, const std::string& deviceId) {
    pugi::xml_document old;
    if (readSaveFile(paths.backup, true, deviceId, old) == SaveFileState::Foreign) moveAside(paths.backup, "foreign");
    std::vector<uint8_t> bytes = bw::FileUtils::instance().getDataFromFile(paths.primary);
    if (!bw::FileUtils::instance().atomicReplace(paths.backup, bytes))
        bw::logf("cannot refresh the backup save file [%s]", paths.backup.c_str());
}

}  // namespace

OpenedSave openSaveFiles(const SavePaths& paths, const std::string& deviceId) {
    OpenedSave opened;
    opened.doc = std::make_shared<pugi::xml_document>();
    pugi::xml_document& doc = *opened.doc;

    switch (readSaveFile(paths.primary, true, deviceId, doc)) {
        case SaveFileState::Good:
            refreshBackup(paths, deviceId);
            opened.source = SaveSource::Primary;
            break;
        case SaveFileState::Foreign: moveAside(paths.primary, "foreign"); break;
        case SaveFileState::Damaged: moveAside(paths.primary, "damaged"); break;
        case SaveFileState::Missing: break;
    }
    if (opened.source == SaveSource::Empty && readSaveFile(paths.plain, false, deviceId, doc) == SaveFileState::Good)
        opened.source = SaveSource::Plain;
    if (opened.source == SaveSource::Empty) {
        SaveFileState backup = readSaveFile(paths.backup, true, deviceId, doc);
        if (backup == SaveFileState::Good) opened.source = SaveSource::Backup;
        // A damaged backup stays where it is: nothing overwrites it until a good primary does.
        if (backup == SaveFileState::Foreign) moveAside(paths.backup, "foreign");
    }
    if (opened.source == SaveSource::Empty) doc.reset();
    ensureRootAndDevice(doc, deviceId);
    return opened;
}

bool writeSaveFile(const std::string& path, const pugi::xml_document& doc) {
    auto& fu = bw::FileUtils::instance();
    const std::string folder = std::filesystem::path(path).parent_path().string();
    if (!folder.empty()) fu.createDirectories(folder);
    if (!appendToFile(path, kSaveEntryName, CryptoData(serializeDocument(doc)))) {
        bw::logf("cannot save user data to [%s]", path.c_str());
        return false;
    }
    return true;
}
