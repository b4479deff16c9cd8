/*
 * Converts whole folder trees between plain XML files and containers, and prints container
 * contents. Both directions walk a sorted file list, take each file's path below its base folder
 * without the extension, and build the entry name and the target path from it. A file that fails
 * is logged and counted and the walk goes on, so one bad file does not stop the rest. The entry
 * name has to come out the same in both directions, or unpacking would not find what packing
 * stored.
 */
#include "storage/DataPack.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/Log.h"
#include "storage/Container.h"
#include "storage/DataDoc.h"

namespace fs = std::filesystem;

namespace {

bool readFile(const fs::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Reaching the end of the file is normal here; only a real read error counts as failure.
    return !in.bad();
}

// The files with extension `ext` under `folder`, sorted so that runs are reproducible.
std::vector<fs::path> filesUnder(const fs::path& folder, const char* ext) {
    std::vector<fs::path> files;
    std::error_code ec;
    // A missing folder gives an empty list, which the callers report as nothing found.
    if (!fs::is_directory(folder, ec)) return files;
    // The error code overloads keep a folder that cannot be read from throwing; the walk then ends
    // with the files found so far.
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (it->is_regular_file(ec) && it->path().extension() == ext) files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// "a/b" of <base>/a/b.<ext>.
std::string middleOf(const fs::path& file, const fs::path& base) {
    fs::path rel = fs::relative(file, base);
    // Only the last extension goes: "a/b.c.xml" becomes "a/b.c". Callers add the new extension as
    // text, since replacing it on the path would lose ".c" as well.
    rel.replace_extension();
    return rel.generic_string();
}

}  // namespace

PackResult packFolder(const std::string& folder, const std::string& out, std::ostream& report) {
    PackResult result;
    const fs::path ini = fs::path(folder) / "ini";
    for (const auto& file : filesUnder(ini, ".xml")) {
        const std::string middle = middleOf(file, ini);
        // The same "ini/" path that loadDoc asks for when it derives the container from the XML
        // path.
        const std::string entry = "ini/" + middle + ".xml";
        std::string text;
        pugi::xml_document doc;
        // The parsed document serves only as a check and is not what gets stored.
        if (!readFile(file, text) || !parseDocument(text.data(), text.size(), doc, file.string())) {
            bw::logf("pack: skipped [%s]: not a readable XML document", file.string().c_str());
            ++result.failed;
            continue;
        }
        const fs::path target = fs::path(out) / "dat" / (middle + ".dat");
        std::error_code ec;
        // The error code is not looked at: without the folder the write below fails and is counted
        // there.
        fs::create_directories(target.parent_path(), ec);
        // The file's own bytes go in, so that unpacking gives back exactly what was packed.
        if (!appendToFile(target.string(), entry, CryptoData(text))) {
            ++result.failed;
            continue;
        }
        report << entry << " -> " << target.string() << "\n";
        ++result.written;
    }
    if (result.written + result.failed == 0) bw::logf("pack: no XML files under [%s]", ini.string().c_str());
    return result;
}

PackResult unpackFolder(const std::string& folder, const std::string& out, bool force, std::ostream& report) {
    PackResult result;
    const fs::path dat = fs::path(folder) / "dat";
    for (const auto& file : filesUnder(dat, ".dat")) {
        const std::string middle = middleOf(file, dat);
        const std::string entry = "ini/" + middle + ".xml";
        CryptoData container;
        CryptoData body;
        // Named by the tool's user, so read as a full path rather than looked up.
        if (std::error_code ec; readContainerFile(fs::absolute(file, ec).string(), container))
            body = readFromBuffer(container, entry, file.string());
        // Stays empty when the container cannot be read, is damaged or lacks the entry, so one
        // test covers them all.
        if (body.empty()) {
            bw::logf("unpack: [%s] has no entry [%s]", file.string().c_str(), entry.c_str());
            ++result.failed;
            continue;
        }
        const fs::path target = fs::path(out) / "ini" / (middle + ".xml");
        std::string existing;
        std::error_code ec;
        // A target with identical content passes this test and is written again, so repeating an
        // unpack counts as written and not as failed.
        if (!force && fs::exists(target, ec) && readFile(target, existing) && existing != body.str()) {
            bw::logf("unpack: [%s] exists with other content; kept (use --force)", target.string().c_str());
            ++result.failed;
            continue;
        }
        fs::create_directories(target.parent_path(), ec);
        std::ofstream outFile(target, std::ios::binary | std::ios::trunc);
        outFile << body.str();
        // Closing flushes the buffer, so an error such as a full disk shows up in the test below.
        outFile.close();
        if (!outFile) {
            bw::logf("unpack: cannot write [%s]", target.string().c_str());
            ++result.failed;
            continue;
        }
        report << file.string() << " -> " << target.string() << "\n";
        ++result.written;
    }
    if (result.written + result.failed == 0) bw::logf("unpack: no containers under [%s]", dat.string().c_str());
    return result;
}

bool dumpContainer(const std::string& file, const std::string& entry, std::ostream& out) {
    CryptoData container;
    std::error_code ec;
    if (!readContainerFile(fs::absolute(file, ec).string(), container)) {
        bw::logf("dump: cannot read [%s]", file.c_str());
        return false;
    }
    std::vector<ContainerEntry> entries;
    if (!parseContainer(container, entries)) {
        bw::logf("dump: [%s] is damaged", file.c_str());
        return false;
    }
    bool found = false;
    for (const auto& e : entries) {
        if (!entry.empty() && e.name != entry) continue;
        // The separator appears only when several entries are printed together; a single body is
        // followed by just a line break.
        if (entry.empty() && entries.size() > 1) out << "<!-- entry " << e.name << " -->\n";
        out << e.body.str() << "\n";
        found = true;
        // Stops at the first entry of that name, the same one readFromBuffer would return.
        if (!entry.empty()) break;
    }
    if (!found) bw::logf("dump: [%s] has no entry [%s]", file.c_str(), entry.c_str());
    return found;
}
