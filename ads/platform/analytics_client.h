#pragma once
// The analytics client: a dependency check that answers on a worker thread, and events written as
// JSON lines to the analytics folder of the data folder (kept in memory too, for the driver).

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "engine/tasks/task.h"
#include "shell/singleton.h"

namespace engine {
class Engine;
}

namespace quorl {

enum class DependencyStatus {
    Available,
    UnavailableMissing,
    UnavailableDisabled,
    UnavailablePermission,
    UnavailableOther
};

/// The status's member name, e.g. "UnavailableMissing".
const char* DependencyStatusName(DependencyStatus status);

struct AnalyticsEvent {
    std::string name, parameter, value;
    std::string time;  // UTC, ISO 8601

    /// The event as one line of the events file: a JSON object of the four fields, no line feed.
    std::string jsonLine() const;
};

class AnalyticsClient : public Mirrowen::Single<AnalyticsClient> {
public:
    struct Options {
        /// The analytics folder; empty: nothing is written, and the status is `forced` alone.
        std::filesystem::path folder;
        /// A status the settings force; Available lets the folder decide.
        DependencyStatus forced = DependencyStatus::Available;
    };
    AnalyticsClient(engine::Engine& engine, Options options);

    /// Checks (making the analytics folder if it is missing) on a worker thread.
    engine::Task<DependencyStatus> CheckAndFixDependenciesAsync();
    /// Checks again, on a worker thread.
    engine::Task<DependencyStatus> CheckDependenciesAsync();
    /// Records an event with one parameter; the file gets one JSON line
    /// {"name","parameter","value","time"}.
    void LogEvent(const std::string& name, const std::string& parameter, const std::string& value);
    /// Every event recorded in this launch, in order (a copy).
    std::vector<AnalyticsEvent> Events() const;

    /// The events file inside `folder`.
    static constexpr const char* EventsFile = "events.jsonl";

private:
    friend class Mirrowen::Single<AnalyticsClient>;
    /// The game's default instance: the status from the settings, the folder "analytics" in the
    /// data folder.
    AnalyticsClient();
    DependencyStatus check(bool fix) const;

    engine::Engine& engine_;
    Options options_;
    mutable std::mutex mutex_;
    std::vector<AnalyticsEvent> events_;
    bool reportedWriteFailure_ = false;
};

}  // namespace quorl
