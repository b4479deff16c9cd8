#pragma once
// The shipped analytics sink: each event appended as one JSON line, a flat object whose
// values are all strings, "event" holding the name.
#include <memory>
#include <string>

#include "app/ServiceSink.h"

// The line for one event (no line break).
std::string analyticsJsonLine(const ParamCollection& event);

class AnalyticsLog : public ServiceSink {
public:
    static constexpr const char* kFileName = "analytics.jsonl";
    static constexpr const char* kSettingKey = "analytics_log";

    // Appends to a fixed file, always (the simulator's --analytics FILE).
    explicit AnalyticsLog(std::string path);
    // Appends to "analytics.jsonl" in the save folder while the user-data setting
    // "analytics_log" is on (off by default); read at every event, so switching takes
    // effect at once.
    static std::unique_ptr<AnalyticsLog> inSaveFolder();

    void analytics(const ParamCollection& event) override;
    bool listening() const override;
    // False once a line could not be written (logged once).
    bool ok() const { return !failed; }

private:
    AnalyticsLog() = default;
    std::string fixedPath;
    bool failed = false;
};
