#pragma once
// Wall-clock seconds for timers that must keep running while the game is closed (gear
// upgrades and extractions). The source is replaceable so that tests can move time by
// hand, backwards included, or make the clock unreadable.
#include <cstdint>
#include <functional>
#include <optional>

#include "core/Singlton.h"

class Clock : public Singlton<Clock> {
public:
    // Seconds since the epoch, or nothing when the time cannot be read.
    using Source = std::function<std::optional<int64_t>()>;

    std::optional<int64_t> now() const;
    // An empty source restores the system clock.
    void setSource(Source source);
    // Back to the system clock (tests).
    void reset() { _source = nullptr; }

    static std::optional<int64_t> systemNow();

private:
    Source _source;
};

// A hand-driven source: install() puts it in place, the destructor restores the system
// clock. Used by tests and tools that replay timers.
class ManualClock {
public:
    explicit ManualClock(int64_t start = 1'000'000'000);
    ~ManualClock();
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    void set(int64_t seconds) { _now = seconds; }
    void advance(int64_t seconds) { _now = *_now + seconds; }
    // Makes the clock unreadable until the next set().
    void fail() { _now.reset(); }
    std::optional<int64_t> value() const { return _now; }

private:
    std::optional<int64_t> _now;
};
