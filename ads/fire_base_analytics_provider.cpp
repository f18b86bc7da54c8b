/*
 * Starts analytics in two steps. FirebaseInit launches the dependency check that may repair things
 * and returns, then a continuation on the workers checks again without repairing and, on
 * Available, starts the remote configuration. IsDone carries the outcome to the sender of the rank
 * event, which drops events rather than queueing them while the flag is false.
 */
#include "ads/fire_base_analytics_provider.h"

#include <string>

#include "ads/platform/analytics_client.h"
#include "ads/remote_config_manager.h"
#include "engine/engine.h"
#include "shell/game_context.h"

namespace quorl {

void FireBaseAnalyticsProvider::FirebaseInit() {
    // A launch starts from false, also when an earlier engine in this process got to true.
    IsDone = false;
    startUp_ = {};
    eng().log().info("Firebase初始化开始");
    try {
        startUp_ = AnalyticsClient::Instance().CheckAndFixDependenciesAsync().continueWith(
            eng().workers(), [](const engine::Task<DependencyStatus>&) {
                const DependencyStatus status = AnalyticsClient::Instance().CheckDependenciesAsync().result();
                if (status != DependencyStatus::Available) {
                    eng().log().error(std::string("Could not resolve all Firebase dependencies: ") +
                                      DependencyStatusName(status));
                    IsDone = false;
                    return;
                }
                RemoteConfigManager::Instance().InitRemote();
                // Set last, so a reader that sees true knows InitRemote has returned; if
                // InitRemote throws, the flag stays false.
                IsDone = true;
            });
    } catch (const std::exception&) {
        IsDone = false;
    }
    eng().log().info("Firebase初始化代码结束");
}

void FireBaseAnalyticsProvider::SendPlayerRankEvent(int point) {
    if (!IsDone) return;
    AnalyticsClient::Instance().LogEvent("RankCount", "PlayerRank", std::to_string(point));
}

}  // namespace quorl
