#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>

namespace engine {

/// The engine's worker threads: one thread per job, none detached. stopAll() asks every job to
/// stop, keeps calling the stop hooks of jobs blocked in a call that cannot see a stop token (such
/// as a network read) until they return, and joins them all.
/// In the browser there are no threads: a job runs on the main thread, from runQueued() in the
/// frame after it was started (never inside start()), and a job started by a running job runs at
/// once, as a thread the caller then waits for would.
class Workers {
public:
    Workers();
    /// Stops and joins every job.
    ~Workers();
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    /// Starts `job` on a thread of its own, with the token stopAll() sets. Returns false, and runs
    /// nothing, while stopAll() is under way. An exception leaving `job` is swallowed.
    bool start(std::function<void(std::stop_token)> job);
    /// As start(), for a continuation: in the browser it always waits for the next runQueued(),
    /// also when started from a running job (nothing waits for a continuation).
    bool startContinuation(std::function<void(std::stop_token)> job);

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
    /// Where jobs run on the main thread, runs those started before this call; else nothing.
    void runQueued();

private:
    struct State;
    void removeHook(uint64_t id);
    std::unique_ptr<State> state_;
};

}  // namespace engine
