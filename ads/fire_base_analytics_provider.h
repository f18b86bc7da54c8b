#pragma once
#include <atomic>

#include "engine/tasks/task.h"

namespace quorl {

/// Starts the analytics client at launch and, once its dependencies are available, the remote
/// configuration; sends the player's rank event.
class FireBaseAnalyticsProvider {
public:
    FireBaseAnalyticsProvider() = delete;

    /// True once the dependencies were found available and the remote configuration was started.
    /// Written on a worker thread, read on the main thread.
    static inline std::atomic<bool> IsDone{false};

    /// Starts the dependency check and returns at once; the rest happens on a worker thread.
    static void FirebaseInit();
    /// Sends "RankCount" with "PlayerRank" = `point` in decimal, if IsDone; else nothing.
    static void SendPlayerRankEvent(int point);
    /// The task of the last FirebaseInit's continuation (the second dependency check, then the
    /// remote configuration's start); invalid before FirebaseInit or when starting it failed. It
    /// ends on a worker thread, so it may be waited for on the main thread. Main thread.
    static engine::Task<void> StartUp() { return startUp_; }

private:
    static inline engine::Task<void> startUp_;
};

}  // namespace quorl
