#include "engine/Log.h"

#include <cstdarg>
#include <cstdio>

namespace bw {

namespace {
LogSink& sink() {
    static LogSink s;
    return s;
}
}  // namespace

void log(const std::string& line) {
    if (sink()) {
        sink()(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

void logf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // Lines are put together in a kept buffer (taken out while in use, so a sink that logs
    // gets one of its own): a line repeated every frame allocates nothing.
    static thread_local std::string kept;
    std::string text;
    text.swap(kept);
    text.assign(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    if (n > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
    va_end(args);
    log(text);
    kept.swap(text);
}

LogSink setLogSink(LogSink s) {
    LogSink previous = std::move(sink());
    sink() = std::move(s);
    return previous;
}

LogCapture::LogCapture() {
    _previous = setLogSink([this](const std::string& line) { _lines.push_back(line); });
}

LogCapture::~LogCapture() { setLogSink(std::move(_previous)); }

bool LogCapture::contains(const std::string& fragment) const { return count(fragment) > 0; }

size_t LogCapture::count(const std::string& fragment) const {
    size_t n = 0;
    for (const auto& l : _lines)
        if (l.find(fragment) != std::string::npos) ++n;
    return n;
}

}  // namespace bw
