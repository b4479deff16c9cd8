#include "engine/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Log.h"

namespace fs = std::filesystem;

namespace bw {

FileUtils& FileUtils::instance() {
    static FileUtils f;
    return f;
}

namespace {
std::string withSlash(std::string p) {
    if (!p.empty() && p.back() != '/') p += '/';
    return p;
}

// A plain stat: looking up a missing picture on every unit creation must not build a
// path object each time.
bool isRegularFile(const std::string& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A ".." component anywhere ("../x", "a/../../x", "a/.."): the name would climb out of
// the folder it is looked up in.
bool climbsUp(const std::string& name) {
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (end - start == 2 && name.compare(start, 2, "..") == 0) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

bool FileUtils::isContainedName(const std::string& name) const {
    if (climbsUp(name)) {
        logf("file name [%s] climbs out of the search paths; refused", name.c_str());
        return false;
    }
    if (name[0] != '/' || !_absoluteNamesContained) return true;
    // An absolute name is content only when it lies in a search path or a trusted folder
    // (the bundled font's): a description must not read the rest of the disk.
    for (const auto& dir : _searchPaths)
        if (name.compare(0, dir.size(), dir) == 0) return true;
    for (const auto& dir : _trustedFolders)
        if (name.compare(0, dir.size(), dir) == 0) return true;
    const std::string writable = getWritablePath();
    if (!writable.empty() && name.compare(0, writable.size(), writable) == 0) return true;
    logf("file name [%s] lies outside the search paths; refused", name.c_str());
    return false;
}

void FileUtils::containAbsoluteNames(bool on) {
    if (on != _absoluteNamesContained) forgetResolved();
    _absoluteNamesContained = on;
#ifdef BW_DEFAULT_FONT
    // The system copy of the default face is the last font fallback.
    if (on) addTrustedFolder(fs::path(BW_DEFAULT_FONT).parent_path().string());
#endif
}

void FileUtils::addTrustedFolder(const std::string& path) {
    std::string p = withSlash(path);
    for (const auto& existing : _trustedFolders)
        if (existing == p) return;
    _trustedFolders.push_back(p);
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    _searchPaths.clear();
    forgetResolved();
    for (const auto& p : paths) _searchPaths.push_back(withSlash(p));
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::string p = withSlash(path);
    for (const auto& existing : _searchPaths)
        if (existing == p) return;
    forgetResolved();
    if (front)
        _searchPaths.insert(_searchPaths.begin(), p);
    else
        _searchPaths.push_back(p);
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return "";
    if (!isContainedName(name)) return "";
    if (name[0] == '/') return isRegularFile(name) ? name : "";
    if (auto it = _resolved.find(name); it != _resolved.end()) return it->second;  // "" is a kept miss
    std::string found;
    // Candidates are put together in a kept buffer, so a miss allocates nothing.
    std::string& candidate = _candidate;
    for (const auto& dir : _searchPaths) {
        candidate.assign(dir).append(name);
        if (isRegularFile(candidate)) {
            found = candidate;
            break;
        }
    }
    if (found.empty()) {
        // The working folder is no content folder once names are contained; a name found
        // there is not kept (the working folder may change).
        if (!_absoluteNamesContained && isRegularFile(name)) return name;
        _resolved.emplace(name, std::string());
        return "";
    }
    _resolved.emplace(name, found);
    return found;
}

void FileUtils::forgetResolved() const {
    _resolved.clear();
    ++_generation;
}

void FileUtils::noteFilesChanged() { forgetResolved(); }

void FileUtils::setScratchFolder(const std::string& path) { _scratchFolder = withSlash(path); }

void FileUtils::forgetScratchFolder(const std::string& path) {
    if (!path.empty() && _scratchFolder == withSlash(path)) _scratchFolder.clear();
}

bool FileUtils::durable(const std::string& fullPath) const {
    return _scratchFolder.empty() || fullPath.compare(0, _scratchFolder.size(), _scratchFolder) != 0;
}

bool FileUtils::isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }

int64_t FileUtils::fileSize(const std::string& name) const {
    std::string full = fullPathForFilename(name);
    if (full.empty()) return -1;
    std::error_code ec;
    auto size = fs::file_size(full, ec);
    return ec ? -1 : static_cast<int64_t>(size);
}

std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& name) const {
    std::string full = fullPathForFilename(name);
    if (full.empty()) return {};
    int fd = ::open(full.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return {};
    // Sized once from the file's length: descriptions are read at every cold build.
    struct stat st {};
    std::vector<uint8_t> data;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        data.resize(static_cast<size_t>(st.st_size));
        size_t got = 0;
        bool failed = false;
        while (got < data.size()) {
            ssize_t n = ::read(fd, data.data() + got, data.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                failed = n < 0;
                break;
            }
            got += static_cast<size_t>(n);
        }
        data.resize(got);
        // Whatever the file grew by since the stat.
        uint8_t buffer[4096];
        while (!failed) {
            ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                failed = n < 0;
                break;
            }
            data.insert(data.end(), buffer, buffer + n);
        }
        if (failed) data.clear();
    }
    ::close(fd);
    return data;
}

int FileUtils::readFile(const std::string& fullPath, std::vector<uint8_t>& out, size_t maxBytes) const {
    out.clear();
    if (_readHook)
        if (int error = _readHook(fullPath)) return error;
    // Non-blocking, so a FIFO planted at the name is refused below instead of hanging the read.
    int fd = ::open(fullPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return errno;
    struct stat st {};
    const int statError = ::fstat(fd, &st) != 0 ? errno : !S_ISREG(st.st_mode) ? EISDIR : 0;
    if (statError) {
        ::close(fd);
        return statError;
    }
    // Read up to one byte past the limit, so a file that grew since the stat is caught too.
    int error = 0;
    uint8_t buffer[16384];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = errno;
            break;
        }
        if (n == 0) break;
        out.insert(out.end(), buffer, buffer + n);
        if (out.size() > maxBytes) {
            error = EFBIG;
            break;
        }
    }
    ::close(fd);
    if (error) out.clear();
    return error;
}

std::string FileUtils::getStringFromFile(const std::string& name) const {
    auto data = getDataFromFile(name);
    return std::string(data.begin(), data.end());
}

std::string FileUtils::getWritablePath() const {
    if (_writablePath.empty()) {
        std::string p;
        if (const char* env = std::getenv("BULWARKIA_SAVE_DIR"); env && *env) {
            p = env;
        } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
            p = std::string(xdg) + "/bulwarkia";
        } else if (const char* home = std::getenv("HOME"); home && *home) {
            p = std::string(home) + "/.local/share/bulwarkia";
        } else {
            p = "./bulwarkia-data";
        }
        _writablePath = withSlash(p);
        createDirectories(_writablePath);
    }
    return _writablePath;
}

void FileUtils::setWritablePath(const std::string& path) {
    _writablePath = withSlash(path);
    createDirectories(_writablePath);
}

bool FileUtils::createDirectories(const std::string& fullPath) const {
    std::error_code ec;
    fs::create_directories(fullPath, ec);
    return !ec;
}

bool FileUtils::writeFile(const std::string& fullPath, const std::string& data) const {
    forgetResolved();
    FILE* f = std::fopen(fullPath.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    ok = (std::fclose(f) == 0) && ok;
    return ok;
}

bool FileUtils::removeFile(const std::string& fullPath) const {
    forgetResolved();
    std::error_code ec;
    return fs::remove(fullPath, ec) && !ec;
}

bool FileUtils::renameFile(const std::string& from, const std::string& to) const {
    forgetResolved();
    return std::rename(from.c_str(), to.c_str()) == 0;
}

bool FileUtils::atomicReplace(const std::string& fullPath, const std::vector<uint8_t>& data) const {
    return atomicReplace(fullPath, std::string(data.begin(), data.end()));
}

bool FileUtils::atomicReplace(const std::string& fullPath, const std::string& data) const {
    forgetResolved();
    const bool flush = durable(fullPath);
    std::string temp = fullPath + ".tmp";
    // Whatever sits at the temporary name (a file left by a crash, a planted link) is
    // removed, not written through; a new file is then created exclusively.
    if (::unlink(temp.c_str()) != 0 && errno != ENOENT) logf("cannot remove stale file [%s]", temp.c_str());
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        logf("cannot write file [%s]", temp.c_str());
        return false;
    }
    size_t written = 0;
    while (written < data.size()) {
        ssize_t n = ::write(fd, data.data() + written, data.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // disk full, file-size limit (EFBIG), I/O error
        written += static_cast<size_t>(n);
    }
    bool ok = written == data.size() && (!flush || ::fsync(fd) == 0);
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        logf("cannot write file [%s]", temp.c_str());
        ::unlink(temp.c_str());
        return false;
    }
    if (_replaceHook && !_replaceHook(temp)) return false;
    if (std::rename(temp.c_str(), fullPath.c_str()) != 0) {
        logf("cannot replace file [%s]", fullPath.c_str());
        ::unlink(temp.c_str());
        return false;
    }
    if (!flush) return true;
    // Make the rename itself durable.
    const std::string parent = fs::path(fullPath).parent_path().string();
    const std::string dir = parent.empty() ? std::string(".") : parent;
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

}  // namespace bw
