#pragma once
// File helpers with the game's conventions: the data-file twin lookup, a plain text log
// in the writable folder, and opening web addresses.
#include <string>

// True when `path` exists; "ini/<name>.xml" also counts as existing when its encrypted
// twin "dat/<name>.dat" does.
bool isFileExist(const std::string& path);
// Appends `text` to "log.txt" in the writable folder; failures are ignored.
void fileLog(const std::string& text);
// Logs the address and hands http:// and https:// addresses to the desktop's opener;
// anything else is only logged.
void openUrl(const std::string& url);

// Test seam: replaces the launcher that openUrl uses for accepted addresses; null
// restores the default (xdg-open).
using UrlLauncher = void (*)(const std::string& url);
void setUrlLauncher(UrlLauncher launcher);
