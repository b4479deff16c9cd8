#pragma once
// File access: ordered search paths, whole-file reads, the writable folder and an
// atomic replace for files that must never be left half written.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace bw {

class FileUtils {
public:
    static FileUtils& instance();

    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path, bool front = false);
    const std::vector<std::string>& searchPaths() const { return _searchPaths; }

    // The first existing match of `name` under the search paths (in order), or `name`
    // itself when it is absolute or relative to the working folder and exists; "" when
    // nothing matches. A name with a ".." component would climb out of the folder it is
    // looked up in: it is refused with a log line (""), here and in the readers below.
    // Files named on purpose by full path are read with readFile(). Answers for relative
    // names are kept, a miss included, until the search paths change or a file is written,
    // removed or renamed through this class; code that changes content folders otherwise
    // calls noteFilesChanged().
    std::string fullPathForFilename(const std::string& name) const;
    void noteFilesChanged();
    // Moves whenever the kept answers are dropped, so callers that keep what they built from
    // a resolved name can tell it may be stale.
    unsigned generation() const { return _generation; }
    // A folder outside the search paths whose files may still be named by absolute path
    // (the system font folder, a build tree's generated pictures).
    void addTrustedFolder(const std::string& path);
    // The game and the content tools turn this on: from then on an absolute name outside the
    // search paths and trusted folders is refused (tests and low-level callers name files
    // anywhere).
    void containAbsoluteNames(bool on);
    bool isFileExist(const std::string& name) const;
    // Whole file as bytes or text; empty when missing or unreadable.
    std::vector<uint8_t> getDataFromFile(const std::string& name) const;
    std::string getStringFromFile(const std::string& name) const;
    // Size of a resolved file without reading it; -1 when missing.
    int64_t fileSize(const std::string& name) const;
    // Reads the whole file at `fullPath` (no search paths) into `out`, telling why it could
    // not: 0 on success, else the errno (ENOENT when missing, EISDIR when not a regular
    // file, EFBIG when larger than `maxBytes`). `out` is empty on failure.
    int readFile(const std::string& fullPath, std::vector<uint8_t>& out, size_t maxBytes) const;

    // The writable folder, always ending with "/". Defaults to $BULWARKIA_SAVE_DIR, else
    // $XDG_DATA_HOME/bulwarkia, else ~/.local/share/bulwarkia; created on first use.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& path);

    // Writes `data` to a temporary file in the same folder, flushes and fsyncs it, then
    // renames it over `fullPath`. The old file stays intact on any failure. A stale
    // temporary file is removed first and the new one is created exclusively, so a link
    // planted at its name is never followed.
    bool atomicReplace(const std::string& fullPath, const std::string& data) const;
    bool atomicReplace(const std::string& fullPath, const std::vector<uint8_t>& data) const;
    // Plain helpers on full paths.
    bool writeFile(const std::string& fullPath, const std::string& data) const;
    bool removeFile(const std::string& fullPath) const;
    bool renameFile(const std::string& from, const std::string& to) const;
    bool createDirectories(const std::string& fullPath) const;

    // Writes under this folder (a throw-away one: the simulator's scratch save) are not
    // flushed to disk; the game never sets one. Forgetting it only takes effect when it is
    // still the one set.
    void setScratchFolder(const std::string& path);
    void forgetScratchFolder(const std::string& path);

    // Test seam: a hook called between the write and the rename of atomicReplace; returning
    // false simulates a crash at that point (the temporary file is left, nothing renamed).
    using ReplaceHook = bool (*)(const std::string& tempPath);
    void setReplaceHook(ReplaceHook hook) { _replaceHook = hook; }
    // Test seam: a hook asked before every readFile; a non-zero errno it returns is the
    // failure of that read (a disk error or a denied permission, which root never sees).
    using ReadHook = int (*)(const std::string& fullPath);
    void setReadHook(ReadHook hook) { _readHook = hook; }

private:
    FileUtils() = default;
    // False (logged) for a name that would climb out of the search paths.
    bool isContainedName(const std::string& name) const;
    std::vector<std::string> _searchPaths;
    std::vector<std::string> _trustedFolders;
    bool _absoluteNamesContained = false;
    // Resolved relative names ("" for a miss), so that a name looked up once costs no look
    // at the disk again. Any change of the search paths, and any file this class writes,
    // removes or renames, drops them.
    mutable std::unordered_map<std::string, std::string> _resolved;
    mutable unsigned _generation = 0;
    void forgetResolved() const;
    mutable std::string _candidate;
    std::string _scratchFolder;
    bool durable(const std::string& fullPath) const;
    mutable std::string _writablePath;
    ReplaceHook _replaceHook = nullptr;
    ReadHook _readHook = nullptr;
};

}  // namespace bw
