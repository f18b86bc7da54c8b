#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

namespace engine {

/// Work handed to the main thread: platform services (the ad SDK, asynchronous tasks) post their
/// events and continuations here from any thread, and the engine runs them at one fixed point of
/// the frame, in the order they were posted. Nothing posted during a drain runs before the next one,
/// so an event never arrives inside the call that caused it.
class MainQueue {
public:
    /// Who posted an entry, so it can take back what has not run yet (nullptr: nobody).
    using Owner = const void*;

    /// Safe from any thread.
    void post(Owner owner, std::function<void()> fn);
    /// Drops the entries of `owner` that have not run (an owner being destroyed calls it).
    void cancel(Owner owner);
    /// Runs what was posted before this call began; returns how many ran. Main thread only.
    size_t drain();
    size_t pending() const;

private:
    struct Entry {
        uint64_t seq;
        Owner owner;
        std::function<void()> fn;
    };
    mutable std::mutex mutex_;
    std::deque<Entry> entries_;
    uint64_t nextSeq_ = 0;
};

}  // namespace engine
