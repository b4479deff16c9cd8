/*
 * Each event becomes one JSON line appended to a file chosen anew per call. An empty fixed path
 * means the user setting gates writing and the save folder supplies the file. No stream stays open
 * between events.
 */
#include "app/AnalyticsLog.h"

#include <fstream>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "storage/UserData.h"

std::string analyticsJsonLine(const ParamCollection& event) {
    // The ordered variant keeps insertion order; plain json would sort the keys.
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    // The name first, for a reader that greps the lines.
    line["event"] = event.get("event");
    for (const auto& [key, value] : event)
        if (key != "event") line[key] = value;
    // Replaced, not thrown on: a parameter may carry bytes that are not UTF-8.
    return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

AnalyticsLog::AnalyticsLog(std::string path) : fixedPath(std::move(path)) {}

// std::make_unique cannot reach the private constructor.
std::unique_ptr<AnalyticsLog> AnalyticsLog::inSaveFolder() { return std::unique_ptr<AnalyticsLog>(new AnalyticsLog()); }

bool AnalyticsLog::listening() const { return !fixedPath.empty() || UserData::shared().get<bool>(kSettingKey, false); }

void AnalyticsLog::analytics(const ParamCollection& event) {
    if (!listening()) return;
    const std::string path =
        fixedPath.empty() ? bw::FileUtils::instance().getWritablePath() + kFileName : fixedPath;
    std::ofstream out(path, std::ios::app | std::ios::binary);
    if (out) out << analyticsJsonLine(event) << '\n';
    // Covers a failed open and a failed insertion; later events are still tried, but not logged
    // again.
    if (!out && !failed) {
        failed = true;
        bw::logf("analytics: cannot append to [%s]", path.c_str());
    }
}
