#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/object.h"
#include "engine/time/routine.h"

namespace engine {

class Component;
class Time;

/// Runs routines and delayed calls. Each frame it collects what is due, then resumes it, so a
/// routine started or stopped during the pass is never resumed in the same pass.
class Scheduler {
public:
    explicit Scheduler(const Time& time) : time_(time) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    /// Starts `routine` on `owner` under `name` and runs it up to its first wait now. Starting a
    /// name that already runs starts a second routine beside it. An owner whose node is inactive
    /// may start one: it runs until the node's next deactivation (or its owner's end).
    void start(Component& owner, std::string_view name, Routine routine);
    /// Stops every routine of `owner` named `name`; their pending steps never run.
    void stop(Component& owner, std::string_view name);
    /// Stops every routine of `owner` but not its delayed calls (its node went inactive).
    void stopRoutines(Component& owner);
    /// Stops every routine and delayed call of `owner`.
    void stopAll(Component& owner);
    bool isRunning(const Component& owner, std::string_view name) const;
    int runningCount() const;

    /// Calls `fn` after `seconds` of game time, under `name` (a delayed call). Like routines it
    /// dies with its owner, but unlike them it keeps counting while the owner's node is inactive.
    void invoke(Component& owner, std::string_view name, double seconds, std::function<void()> fn);
    void cancelInvoke(Component& owner, std::string_view name);
    bool isInvoking(const Component& owner, std::string_view name) const;

    /// Resumes the routines and runs the delayed calls that are due (once per frame).
    void tick();

private:
    friend struct Routine::promise_type;
    struct Entry {
        Component* owner;
        std::string name;
        Routine::Handle handle;  // empty for a delayed call
        std::function<void()> call;
        int64_t wakeUs = 0;  // delayed calls: game time
        bool cancelled = false;
        bool running = false;
    };
    bool due(const Entry& e) const;
    void resume(Entry& e);
    void finish(Entry& e);
    void sweep();

    const Time& time_;
    std::vector<std::unique_ptr<Entry>> entries_;
    std::vector<Entry*> dueList_;
    int depth_ = 0;  // nested resumes: sweep only at the outermost level
};

}  // namespace engine
