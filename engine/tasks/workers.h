#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>

namespace engine {

/// The engine's worker threads: one thread per job, none detached. stopAll() asks every job to
/// stop, keeps calling the stop hooks of jobs blocked in a call that cannot see a stop token (such
/// as a network read) until they return, and joins them all.
class Workers {
public:
    Workers() = default;
    /// Stops and joins every job.
    ~Workers();
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    /// Starts `job` on a thread of its own, with the token stopAll() sets. Returns false, and runs
    /// nothing, while stopAll() is under way. An exception leaving `job` is swallowed.
    bool start(std::function<void(std::stop_token)> job);

    /// A stop hook, removed when this handle is destroyed. The hook may be called from the
    /// thread running stopAll() any number of times until then, so it must be safe to repeat; it
    /// runs under the workers' lock and must not call back into Workers.
    class StopHook {
    public:
        StopHook() = default;
        StopHook(StopHook&& o) noexcept : owner_(o.owner_), id_(o.id_) { o.owner_ = nullptr; }
        StopHook& operator=(StopHook&&) = delete;
        ~StopHook();

    private:
        friend class Workers;
        StopHook(Workers* owner, uint64_t id) : owner_(owner), id_(id) {}
        Workers* owner_ = nullptr;
        uint64_t id_ = 0;
    };
    /// Registers `hook` (for instance, stopping a network client) until the handle goes away.
    [[nodiscard]] StopHook onStop(std::function<void()> hook);

    /// Stops every job and joins it; afterwards new jobs may start again. Not from a worker.
    void stopAll();
    /// Jobs started and not yet finished.
    size_t running() const;

private:
    struct Job {
        std::jthread thread;
        bool finished = false;
    };
    void reapFinished();  // with mutex_ held

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::list<Job> jobs_;
    bool stopping_ = false;
    std::map<uint64_t, std::function<void()>> hooks_;
    uint64_t nextHook_ = 1;
};

}  // namespace engine
