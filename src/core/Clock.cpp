/*
 * Reads wall-clock seconds from a replaceable source, or from the system when none is set.
 */
#include "core/Clock.h"

#include <ctime>

std::optional<int64_t> Clock::systemNow() {
    std::time_t t = std::time(nullptr);
    if (t == static_cast<std::time_t>(-1)) return std::nullopt;
    return static_cast<int64_t>(t);
}

std::optional<int64_t> Clock::now() const { return _source ? _source() : systemNow(); }

void Clock::setSource(Source source) { _source = std::move(source); }

ManualClock::ManualClock(int64_t start) : _now(start) {
    // The source captures this, so it must not outlive the object.
    Clock::shared().setSource([this] { return _now; });
}

ManualClock::~ManualClock() { Clock::shared().reset(); }
