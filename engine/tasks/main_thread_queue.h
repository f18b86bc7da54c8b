#pragma once
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace engine {

/// Work handed to the main thread: any thread may post; the engine's frame drains the queue at one
/// fixed point, so whatever touches the scene runs there and nowhere else.
class MainThreadQueue {
public:
    /// Queues `work` for the next drain. Safe from any thread, also from inside a drain (the work
    /// then waits for the following one).
    void post(std::function<void()> work);
    /// Runs, in order, the work posted before this call; returns how many ran. Main thread only.
    /// If one throws, the rest stays queued for the next drain and the exception goes on.
    size_t drain();
    /// How much work is waiting.
    size_t pending() const;
    /// Drops everything queued without running it.
    void clear();

private:
    mutable std::mutex mutex_;
    std::deque<std::function<void()>> queue_;
};

}  // namespace engine
