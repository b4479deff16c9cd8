/*
 * Looks up data files, appends to a log file and opens web addresses. An accepted address goes to
 * the function kept in launcher() when one is set, otherwise to a detached xdg-open process. That
 * pointer is the only state the code keeps between calls.
 */
#include "core/FileLog.h"

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace {

// compare() clamps the count to the text's length, so a text shorter than the prefix is simply
// unequal.
bool hasPrefix(const std::string& text, const std::string& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

bool hasSuffix(const std::string& text, const std::string& suffix) {
    // The size test comes first because the unsigned subtraction would wrap for a shorter text.
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Starts xdg-open with the address as its only argument, never through a shell. The
// intermediate child exits at once so the opener is adopted by init and never left as
// a zombie of ours.
void launchWithXdgOpen(const std::string& url) {
    pid_t child = fork();
    if (child < 0) {
        bw::logf("openUrl: cannot start the opener for [%s]", url.c_str());
        return;
    }
    if (child == 0) {
        if (fork() == 0) {
            const char* argv[] = {"xdg-open", url.c_str(), nullptr};
            // execvp returns only on failure; _exit then ends the child without running exit
            // handlers or flushing stdio buffers copied from the game.
            execvp(argv[0], const_cast<char* const*>(argv));
            _exit(127);
        }
        _exit(0);
    }
    int status = 0;
    // Reaps the intermediate child; the wait is short because that child doesn't wait for the
    // opener.
    waitpid(child, &status, 0);
}

UrlLauncher& launcher() {
    static UrlLauncher current = nullptr;
    return current;
}

}  // namespace

bool isFileExist(const std::string& path) {
    const auto& files = bw::FileUtils::instance();
    const std::string ini = "ini/";
    const std::string xml = ".xml";
    if (hasPrefix(path, ini) && hasSuffix(path, xml) && path.size() >= ini.size() + xml.size()) {
        // "ini/menu.xml" becomes "dat/menu.dat".
        std::string twin = "dat/" + path.substr(ini.size(), path.size() - ini.size() - xml.size()) + ".dat";
        if (files.isFileExist(twin)) return true;
    }
    return files.isFileExist(path);
}

void fileLog(const std::string& text) {
    std::string path = bw::FileUtils::instance().getWritablePath() + "log.txt";
    FILE* file = std::fopen(path.c_str(), "a");
    if (!file) return;
    // No line break is added; callers put their own into the text.
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

void openUrl(const std::string& url) {
    bw::logf("openUrl [%s]", url.c_str());
    if (!hasPrefix(url, "http://") && !hasPrefix(url, "https://")) {
        bw::logf("openUrl: [%s] is not a web address, not opened", url.c_str());
        return;
    }
    if (launcher())
        launcher()(url);
    else
        launchWithXdgOpen(url);
}

void setUrlLauncher(UrlLauncher l) { launcher() = l; }
