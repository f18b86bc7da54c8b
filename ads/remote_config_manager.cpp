/*
 * Brings the advertisement probabilities into force, first from what is already on hand and then
 * from the network. Start-up registers the default and the value check, installs the current value
 * and starts a fetch. When the fetch ends, a main-thread continuation reads the client's record;
 * success leads to activation and a second install through the same GetDate().
 */
#include "ads/remote_config_manager.h"

#include "engine/engine.h"
#include "engine/time/utc_text.h"
#include "shell/game_context.h"
#include "shell/quorl_game_manager.h"

namespace quorl {

namespace {
constexpr const char* kKey = "advertisement";
}

// The order matters: the defaults must be in place before GetDate() reads the key, and the check
// must be registered before the fetch starts, because the client copies its checks while judging
// the answer.
void RemoteConfigManager::InitRemote() {
    std::map<std::string, std::string> defaults;
    eng().log().info("执行前");
    defaults.emplace(kKey, DefaultAdvertisement);
    auto& client = RemoteConfigClient::Instance();
    // Not waited for (it is in place before the call returns, as it happens).
    client.SetDefaultsAsync(std::move(defaults));
    // A fetched value this game cannot read is never activated, so it never replaces the stored one.
    client.SetValueCheck(kKey, "a JSON array of show probabilities",
                         [](const std::string& v) { return readRemoteConfigValue(v).has_value(); });
    eng().log().info("执行");
    // Installs the value stored by an earlier launch, or else the default, without waiting for the
    // network.
    GetDate();
    FetchDataAsync();
}

void RemoteConfigManager::GetDate() {
    const std::string value = RemoteConfigClient::Instance().GetValue(kKey);
    // The wrapping object exists only in this log line; the parser below receives the bare array.
    eng().log().info("收到数据 advertisement: {\"remoteConfigDatas\":" + value + "}");
    auto config = readRemoteConfigValue(value);
    if (!config) {
        eng().log().warning(
            "remote configuration: \"advertisement\" is not a JSON array of show probabilities; the "
            "configuration in force stays");
        return;
    }
    // Replaces the configuration in one store, so readers on other threads see the old or the new
    // one.
    QuorlGameManager::Instance().AdvertisementData.CurrendRemoteComfigJson.store(std::move(*config));
}

// The returned task is the continuation's, so it covers FetchComplete() as well, while fetch_
// holds the fetch alone.
engine::Task<void> RemoteConfigManager::FetchDataAsync() {
    eng().log().info("Fetching data...");
    auto fetch = RemoteConfigClient::Instance().FetchAsync(std::chrono::seconds(0));
    {
        std::lock_guard lock(mutex_);
        fetch_ = fetch;
    }
    return fetch.continueOnMainThread(eng().mainThread(), [](const engine::Task<void>& t) {
        RemoteConfigManager::Instance().FetchComplete(t);
    });
}

engine::Task<void> RemoteConfigManager::FetchTask() const {
    std::lock_guard lock(mutex_);
    return fetch_;
}

// The task's state only selects a log line; the client's record decides what happens next. A
// cancelled fetch leaves that record Pending and so reaches the last case.
void RemoteConfigManager::FetchComplete(const engine::Task<void>& fetchTask) {
    auto& log = eng().log();
    if (fetchTask.canceled())
        log.info("Fetch canceled.");
    else if (fetchTask.faulted())
        log.info("Fetch encountered an error.");
    else if (fetchTask.succeeded())
        log.info("Fetch completed successfully!");

    auto& client = RemoteConfigClient::Instance();
    // Kept as a member because the activation continuation reads FetchTime from it later. Both
    // uses run on the main thread, so it takes no lock.
    info_ = client.Info();
    switch (info_.LastFetchStatus) {
        case FetchStatus::Success:
            // The bool result is ignored: with nothing to activate, GetDate() installs the current
            // value again.
            client.FetchAndActivateAsync().continueOnMainThread(
                eng().mainThread(), [](const engine::Task<bool>&) {
                    auto& self = RemoteConfigManager::Instance();
                    eng().log().info("Remote data loaded and ready (last fetch time " +
                                     engine::utcText(self.info_.FetchTime) + ").");
                    self.GetDate();
                });
            break;
        case FetchStatus::Failure:
            if (info_.LastFetchFailureReason == FetchFailureReason::Throttled)
                log.info("Fetch throttled until " + engine::utcText(info_.ThrottledEndTime));
            else if (info_.LastFetchFailureReason == FetchFailureReason::Error)
                log.info("Fetch failed for unknown reason");
            break;
        case FetchStatus::Pending:
            log.info("Latest Fetch call still pending.");
            break;
    }
}

}  // namespace quorl
