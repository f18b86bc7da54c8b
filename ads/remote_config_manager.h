#pragma once
#include <mutex>

#include "ads/platform/remote_config_client.h"
#include "engine/tasks/task.h"
#include "shell/singleton.h"

namespace quorl {

/// Reads the show probabilities of the remote key "advertisement" into the configuration in force:
/// the value held at start-up (activated by an earlier launch, else the built-in default), then,
/// after one fetch and its activation, the fresh value.
class RemoteConfigManager : public Mirrowen::Single<RemoteConfigManager> {
public:
    /// The built-in default of "advertisement".
    static constexpr const char* DefaultAdvertisement =
        R"([{"Category":"banner","gailv_android":1,"gailv_ios":1},)"
        R"({"Category":"interstitial","gailv_android":0.7,"gailv_ios":0.7},)"
        R"({"Category":"reward","gailv_android":1,"gailv_ios":1}])";

    /// Registers the default, installs the value in force and starts the fetch. Runs on the
    /// analytics start-up's worker thread.
    void InitRemote();
    /// Reads "advertisement" and installs it as the configuration in force; a value that is not an
    /// array of show probabilities leaves the one in force, with a warning.
    void GetDate();
    /// Starts a fetch; the returned task is that of FetchComplete, which runs on the main thread.
    engine::Task<void> FetchDataAsync();
    /// Logs how the fetch ended and, after a successful one, activates and installs the values.
    void FetchComplete(const engine::Task<void>& fetchTask);
    /// The client's task of the last fetch FetchDataAsync started (invalid before one): it ends on
    /// a worker thread, and FetchComplete follows from the main thread's next drain. Any thread.
    engine::Task<void> FetchTask() const;

private:
    friend class Mirrowen::Single<RemoteConfigManager>;
    RemoteConfigManager() = default;

    ConfigInfo info_;  // read after the fetch, for the activation's continuation (main thread)
    mutable std::mutex mutex_;
    engine::Task<void> fetch_;  // set on the analytics start-up's worker
};

}  // namespace quorl
