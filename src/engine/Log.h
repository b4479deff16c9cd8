#pragma once
// Line-oriented log sink. Every message is one line; tests capture them.
#include <functional>
#include <string>
#include <vector>

namespace bw {

using LogSink = std::function<void(const std::string&)>;

void log(const std::string& line);
// printf-style formatting, so the system's messages can be written as they stand.
void logf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Replaces the sink; returns the previous one. An empty sink restores stderr.
LogSink setLogSink(LogSink sink);

// Collects every line logged during its lifetime (and still forwards nothing to stderr).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    const std::vector<std::string>& lines() const { return _lines; }
    bool contains(const std::string& fragment) const;
    size_t count(const std::string& fragment) const;
    void clear() { _lines.clear(); }

private:
    std::vector<std::string> _lines;
    LogSink _previous;
};

}  // namespace bw
