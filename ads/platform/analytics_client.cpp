/*
 * Tells whether analytics can run and records events. Both public checks run the same private
 * check on a worker and differ only in whether it may create the folder. LogEvent appends to the
 * file and to the in-memory list under one mutex, so both keep the same order.
 */
#include "ads/platform/analytics_client.h"

#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "ads/settings.h"
#include "engine/engine.h"
#include "engine/time/utc_text.h"
#include "shell/game_context.h"

namespace quorl {

namespace {
// Turns the settings into options. Any status text other than these three leaves forced at
// Available, which lets the folder decide.
AnalyticsClient::Options settingsOptions() {
    const Settings& s = GameSettings();
    AnalyticsClient::Options o;
    if (!s.dataFolder.empty()) o.folder = s.dataFolder / "analytics";
    if (s.analyticsStatus == "UnavailableMissing") o.forced = DependencyStatus::UnavailableMissing;
    if (s.analyticsStatus == "UnavailableDisabled") o.forced = DependencyStatus::UnavailableDisabled;
    if (s.analyticsStatus == "UnavailableOther") o.forced = DependencyStatus::UnavailableOther;
    return o;
}
}  // namespace

const char* DependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailablePermission:
            return "UnavailablePermission";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    return "UnavailableOther";
}

// Settings are read once, here; changing them later doesn't affect this instance.
AnalyticsClient::AnalyticsClient() : AnalyticsClient(eng(), settingsOptions()) {}

AnalyticsClient::AnalyticsClient(engine::Engine& engine, Options options)
    : engine_(engine), options_(std::move(options)) {}

// A forced status wins over everything, and without a folder there is nothing to test. Otherwise
// the folder must exist and be writable.
DependencyStatus AnalyticsClient::check(bool fix) const {
    if (options_.forced != DependencyStatus::Available) return options_.forced;
    if (options_.folder.empty()) return DependencyStatus::Available;
    std::error_code ec;
    // The error is not looked at, because the directory test below decides: a failed creation, or
    // a plain file at that path, gives UnavailableMissing.
    if (fix) std::filesystem::create_directories(options_.folder, ec);
    if (!std::filesystem::is_directory(options_.folder, ec)) return DependencyStatus::UnavailableMissing;
    if (::access(options_.folder.c_str(), W_OK) != 0) return DependencyStatus::UnavailablePermission;
    return DependencyStatus::Available;
}

engine::Task<DependencyStatus> AnalyticsClient::CheckAndFixDependenciesAsync() {
    return engine::runOnWorker(engine_.workers(), [this] { return check(true); });
}

engine::Task<DependencyStatus> AnalyticsClient::CheckDependenciesAsync() {
    return engine::runOnWorker(engine_.workers(), [this] { return check(false); });
}

void AnalyticsClient::LogEvent(const std::string& name, const std::string& parameter,
                               const std::string& value) {
    AnalyticsEvent e{name, parameter, value, engine::utcText(std::chrono::system_clock::now())};
    std::lock_guard lock(mutex_);
    if (!options_.folder.empty()) {
        const auto file = options_.folder / EventsFile;
        std::ofstream out(file, std::ios::app | std::ios::binary);
        out << e.jsonLine() << '\n';
        out.flush();
        // The stream is tested after the flush, so failures to open and to write both show here.
        // The warning comes once per client, and the event still goes into memory.
        if (!out && !reportedWriteFailure_) {
            reportedWriteFailure_ = true;
            engine_.log().warning("analytics: cannot append to " + file.string() +
                                  "; events are kept in memory only");
        }
    }
    events_.push_back(std::move(e));
}

std::string AnalyticsEvent::jsonLine() const {
    // dump() without an indent stays on one line and escapes line feeds inside values. Keys come
    // out sorted, so "time" precedes "value". The texts must be valid UTF-8, or dump() throws.
    return nlohmann::json{{"name", name}, {"parameter", parameter}, {"value", value}, {"time", time}}.dump();
}

std::vector<AnalyticsEvent> AnalyticsClient::Events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

}  // namespace quorl
