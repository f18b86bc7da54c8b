#pragma once
// The remote-configuration client: defaults by key, values fetched over HTTP on a worker thread,
// activation that keeps the activated values in the data folder for the next launch.

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>

#include "ads/platform/http_get.h"
#include "engine/tasks/task.h"
#include "shell/singleton.h"

namespace engine {
class Engine;
}

namespace quorl {

enum class FetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Invalid, Throttled, Error };

/// What the client knows of its last fetch.
struct ConfigInfo {
    FetchStatus LastFetchStatus = FetchStatus::Pending;
    FetchFailureReason LastFetchFailureReason = FetchFailureReason::Invalid;
    std::chrono::system_clock::time_point ThrottledEndTime{};
    /// When the last successful fetch completed.
    std::chrono::system_clock::time_point FetchTime{};
};

/// A fetch that failed; the information record says why.
class FetchError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class RemoteConfigClient : public Mirrowen::Single<RemoteConfigClient> {
public:
    struct Options {
        std::string address;              // http(s)://host[:port]/path; empty: no address
        std::filesystem::path storeFile;  // the activated values; empty keeps them in memory
        HttpLimits limits;                // timeouts, the whole fetch's deadline, the answer's size
    };
    /// A client on `engine`'s workers; reads the values activated by an earlier launch from
    /// `storeFile` (a damaged file is logged and ignored).
    RemoteConfigClient(engine::Engine& engine, Options options);

    /// Sets the value of keys that have no activated value. Takes effect before it returns.
    engine::Task<void> SetDefaultsAsync(std::map<std::string, std::string> defaults);
    /// From the next fetch on, a fetched value of `key` must pass `check`: one that does not fails
    /// the fetch with reason error ("the value of "key" is not `expected`"), and nothing of that
    /// fetch is activated or stored.
    void SetValueCheck(const std::string& key, std::string expected,
                       std::function<bool(const std::string&)> check);
    /// The activated value of `key`, else its default, else "".
    std::string GetValue(const std::string& key) const;
    /// GETs the address once on a worker thread, within the limits. 200 with {"entries": {key: text}}
    /// whose values pass their checks succeeds; 429 fails throttled until Retry-After seconds (60
    /// without one); anything else, the deadline passing included, fails with reason error. A failure
    /// faults the task with a FetchError. Values are cached for zero seconds whatever
    /// `cacheExpiration` says: every fetch asks the service.
    engine::Task<void> FetchAsync(std::chrono::seconds cacheExpiration);
    /// Makes the values of the last successful fetch the activated ones (no second request) and
    /// stores them; the result is whether there were any to activate.
    engine::Task<bool> FetchAndActivateAsync();
    /// A copy of the information record.
    ConfigInfo Info() const;
    /// Judges how a GET of the address ended: a good answer becomes the fetched values; anything
    /// else fails (FetchError) with the information record saying why, or cancels (TaskCanceled).
    void settle(const HttpAnswer& answer);

private:
    friend class Mirrowen::Single<RemoteConfigClient>;
    /// The game's default instance: the address from the settings, the store in the data folder.
    RemoteConfigClient();

    /// Starts the GET of the address: on a worker with cpp-httplib on the desktop, with the
    /// browser's own fetch in a page. The task ends as settle() judges the answer.
    engine::Task<void> startFetch();
    /// The address, parsed; fails the fetch for an empty or unreadable one.
    HttpAddress address();
    [[noreturn]] void fail(FetchFailureReason reason, const std::string& why,
                           std::chrono::system_clock::time_point throttledUntil = {});
    void loadStored();
    void storeActivated(const std::map<std::string, std::string>& values);

    engine::Engine& engine_;
    Options options_;
    mutable std::mutex mutex_;
    struct ValueCheck {
        std::string expected;
        std::function<bool(const std::string&)> passes;
    };
    std::map<std::string, std::string> defaults_, activated_;
    std::map<std::string, ValueCheck> checks_;
    std::optional<std::map<std::string, std::string>> fetched_;
    ConfigInfo info_;
};

}  // namespace quorl
