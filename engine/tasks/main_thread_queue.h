#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

namespace engine {

/// Work handed to the main thread: platform services (their events, task continuations)
/// post here from any thread, and the engine's frame drains the queue at one fixed point (step 1b
/// of the frame order in engine/engine.h), in posting order. Nothing posted during a drain runs
/// before the next one, so an event never arrives inside the call that caused it.
class MainThreadQueue {
public:
    /// Who posted an entry, so it can take back what has not run yet (nullptr: nobody).
    using Owner = const void*;

    /// Queues `work` for the next drain. Safe from any thread, also from inside a drain.
    void post(std::function<void()> work) { post(nullptr, std::move(work)); }
    void post(Owner owner, std::function<void()> work);
    /// Drops the entries of `owner` that have not run (an owner being destroyed calls it).
    void cancel(Owner owner);
    /// Runs, in order, the work posted before this call; returns how many ran. Main thread only.
    /// If one throws, the rest stays queued for the next drain and the exception goes on.
    size_t drain();
    /// How much work is waiting.
    size_t pending() const;
    /// Drops everything queued without running it.
    void clear();

private:
    struct Entry {
        uint64_t seq;
        Owner owner;
        std::function<void()> work;
    };
    mutable std::mutex mutex_;
    std::deque<Entry> entries_;
    uint64_t nextSeq_ = 0;
};

}  // namespace engine
