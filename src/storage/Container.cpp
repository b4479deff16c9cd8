#include "storage/Container.h"

#include <cerrno>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "storage/Chunk.h"
#include "storage/Scramble.h"
#include "storage/Settings.h"

namespace {

// Why a container was refused, for the log line.
enum class Damage { None, Framing, OddChunks, Block };

Damage splitContainer(const CryptoData& file, std::vector<ContainerEntry>& entries) {
    entries.clear();
    ChunkCursor cursor(file);
    CryptoData nameBlock, bodyBlock, name;
    while (!cursor.atEnd()) {
        if (!readChunk(nameBlock, cursor)) return Damage::Framing;
        if (cursor.atEnd()) return Damage::OddChunks;
        if (!readChunk(bodyBlock, cursor)) return Damage::Framing;
        ContainerEntry entry;
        if (!decode(nameBlock, name) || !decode(bodyBlock, entry.body)) return Damage::Block;
        entry.name = name.str();
        entries.push_back(std::move(entry));
    }
    return Damage::None;
}

}  // namespace

bool parseContainer(const CryptoData& file, std::vector<ContainerEntry>& entries) {
    if (splitContainer(file, entries) == Damage::None) return true;
    entries.clear();
    return false;
}

CryptoData readFromBuffer(const CryptoData& file, const std::string& name, const std::string& label) {
    // The whole file is checked before any entry is trusted: a damaged file is refused
    // as a whole rather than believed up to the point of damage.
    std::vector<ContainerEntry> entries;
    switch (splitContainer(file, entries)) {
        case Damage::None: break;
        case Damage::Framing:
            bw::logf("damaged container [%s]: a chunk runs past the end of the data", label.c_str());
            return {};
        case Damage::OddChunks:
            bw::logf("damaged container [%s]: entry without a body", label.c_str());
            return {};
        case Damage::Block:
            bw::logf("damaged container [%s]: a scrambled block is damaged", label.c_str());
            return {};
    }
    for (auto& e : entries)
        if (e.name == name) return std::move(e.body);
    return {};
}

bool readContainerFile(const std::string& path, CryptoData& file) {
    file.clear();
    auto& fu = bw::FileUtils::instance();
    // A full path names a file on purpose (a save, a tool's argument); it is read as it
    // is, while content names go through the search paths.
    if (!path.empty() && path[0] == '/') {
        std::vector<uint8_t> bytes;
        const int error = fu.readFile(path, bytes, static_cast<size_t>(settings::maxContainerBytes()));
        if (error == EFBIG) bw::logf("container [%s] is too large; refused", path.c_str());
        if (error) return false;
        file = CryptoData(std::move(bytes));
        return true;
    }
    const int64_t size = fu.fileSize(path);
    if (size < 0) return false;
    if (size > settings::maxContainerBytes()) {
        bw::logf("container [%s] is too large (%lld bytes); refused", path.c_str(), static_cast<long long>(size));
        return false;
    }
    file = CryptoData(fu.getDataFromFile(path));
    // The file may have grown between the size test and the read.
    if (static_cast<int64_t>(file.size()) > settings::maxContainerBytes()) {
        bw::logf("container [%s] is too large (%zu bytes); refused", path.c_str(), file.size());
        file.clear();
        return false;
    }
    return true;
}

CryptoData readFromFile(const std::string& path, const std::string& name) {
    CryptoData file;
    if (!readContainerFile(path, file)) return {};
    return readFromBuffer(file, name, path);
}

CryptoData makeContainer(const std::string& name, const CryptoData& data) {
    CryptoData out;
    writeChunk(encode(CryptoData(name)), out);
    writeChunk(encode(data), out);
    return out;
}

bool appendToFile(const std::string& path, const std::string& name, const CryptoData& data, bool /*append*/) {
    const CryptoData bytes = makeContainer(name, data);
    if (!bw::FileUtils::instance().atomicReplace(path, bytes)) {
        bw::logf("cannot save container [%s]", path.c_str());
        return false;
    }
    return true;
}
