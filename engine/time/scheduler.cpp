/*
 * Runs coroutine routines and delayed calls, both kept as entries tied to an owner component and a
 * name; an entry with a coroutine handle is a routine, one without is a call. Each tick collects
 * the due entries, then resumes or calls them in the order they were added. Stopping only marks an
 * entry as cancelled, and a sweep frees it once no routine or tick pass is on the stack, so code
 * run from here may start and stop entries freely.
 */
#include "engine/time/scheduler.h"

#include <algorithm>

#include "engine/scene/component.h"
#include "engine/time/time.h"

namespace engine {

namespace {
// The scheduler of the routine being resumed, for the awaiters (routines only run on the main thread).
thread_local const Time* gResumingTime = nullptr;
}  // namespace

// The deadline counts from the clock at the moment of the co_await, not from the previous
// deadline, so repeated waits drift by the frame's overshoot. gResumingTime is set only inside
// resume().
std::suspend_always Routine::promise_type::await_transform(WaitGame w) {
    clock = Clock::Game;
    wakeUs = gResumingTime->gameUs() + secondsToUs(w.seconds);
    suspendedFrame = gResumingTime->frame();
    return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitReal w) {
    clock = Clock::Real;
    wakeUs = gResumingTime->realUs() + secondsToUs(w.seconds);
    suspendedFrame = gResumingTime->frame();
    return {};
}
std::suspend_always Routine::promise_type::await_transform(NextFrame) {
    clock = Clock::Frame;
    suspendedFrame = gResumingTime->frame();
    return {};
}

Scheduler::~Scheduler() {
    for (auto& e : entries_)
        if (e->handle) e->handle.destroy();
}

// The entry is stored and counted before the first resume, so the routine can already be found and
// stopped by name while it runs to its first wait.
void Scheduler::start(Component& owner, std::string_view name, Routine routine) {
    if (owner.destroyed()) return;  // the routine is dropped unrun; nothing may outlive the owner
    auto e = std::make_unique<Entry>();
    e->owner = &owner;
    e->name = std::string(name);
    e->handle = routine.release();
    e->handle.promise().scheduler = this;
    Entry& ref = *e;
    entries_.push_back(std::move(e));
    owner.routines_++;
    resume(ref);
}

// Saving the old time pointer lets a running routine start another one. An exception in the body
// is kept in the promise, so the lines after handle.resume() still run.
void Scheduler::resume(Entry& e) {
    const Time* saved = gResumingTime;
    gResumingTime = &time_;
    e.running = true;
    ++depth_;
    e.handle.resume();
    --depth_;
    e.running = false;
    gResumingTime = saved;
    std::exception_ptr error;
    if (e.handle.done()) {
        error = e.handle.promise().error;
        finish(e);
    }
    // This may free `e`, which is why the error was copied out first.
    if (depth_ == 0) sweep();
    // The routine is finished and swept first, so the scheduler stays usable after the throw.
    if (error) std::rethrow_exception(error);
}

// Repeated calls are harmless: the owner's count drops once per entry.
void Scheduler::finish(Entry& e) {
    if (e.cancelled) return;
    e.cancelled = true;
    e.owner->routines_--;
}

// A routine that stops itself runs on to its next suspension, and is destroyed after that.
void Scheduler::stop(Component& owner, std::string_view name) {
    for (auto& e : entries_)
        if (e->owner == &owner && e->handle && !e->cancelled && e->name == name) finish(*e);
    if (depth_ == 0) sweep();
}

void Scheduler::stopRoutines(Component& owner) {
    if (owner.routines_ == 0) return;
    for (auto& e : entries_)
        if (e->owner == &owner && e->handle && !e->cancelled) finish(*e);
    if (depth_ == 0) sweep();
}

// Unlike stopRoutines(), this also cancels the owner's delayed calls.
void Scheduler::stopAll(Component& owner) {
    if (owner.routines_ == 0) return;
    for (auto& e : entries_)
        if (e->owner == &owner && !e->cancelled) finish(*e);
    if (depth_ == 0) sweep();
}

bool Scheduler::isRunning(const Component& owner, std::string_view name) const {
    for (const auto& e : entries_)
        if (e->owner == &owner && e->handle && !e->cancelled && e->name == name) return true;
    return false;
}

int Scheduler::runningCount() const {
    int n = 0;
    for (const auto& e : entries_)
        if (e->handle && !e->cancelled) ++n;
    return n;
}

void Scheduler::invoke(Component& owner, std::string_view name, double seconds, std::function<void()> fn) {
    if (owner.destroyed()) return;
    auto e = std::make_unique<Entry>();
    e->owner = &owner;
    e->name = std::string(name);
    e->call = std::move(fn);
    e->wakeUs = time_.gameUs() + secondsToUs(seconds);
    entries_.push_back(std::move(e));
    owner.routines_++;
}

void Scheduler::cancelInvoke(Component& owner, std::string_view name) {
    for (auto& e : entries_)
        if (e->owner == &owner && !e->handle && !e->cancelled && e->name == name) finish(*e);
}

bool Scheduler::isInvoking(const Component& owner, std::string_view name) const {
    for (const auto& e : entries_)
        if (e->owner == &owner && !e->handle && !e->cancelled && e->name == name) return true;
    return false;
}

// A routine suspended in frame 7 is not due before frame 8, even with a wait of 0 seconds. Calls
// have no such check.
bool Scheduler::due(const Entry& e) const {
    if (e.cancelled || e.running) return false;
    if (!e.handle) return time_.gameUs() >= e.wakeUs;
    const auto& p = e.handle.promise();
    if (p.suspendedFrame >= time_.frame()) return false;
    switch (p.clock) {
        case Routine::promise_type::Clock::Game:
            return time_.gameUs() >= p.wakeUs;
        case Routine::promise_type::Clock::Real:
            return time_.realUs() >= p.wakeUs;
        case Routine::promise_type::Clock::Frame:
            return true;
        case Routine::promise_type::Clock::None:
            return false;
    }
    return false;
}

void Scheduler::tick() {
    dueList_.clear();
    for (auto& e : entries_)
        if (due(*e)) dueList_.push_back(e.get());
    // A throwing routine or call ends the pass; the depth and the sweep are restored on the way
    // out, and whatever was still due runs next frame.
    struct Pass {
        Scheduler& s;
        explicit Pass(Scheduler& s) : s(s) { ++s.depth_; }
        ~Pass() {
            if (--s.depth_ == 0) s.sweep();
        }
    } pass(*this);
    // The raw pointers stay valid because the raised depth holds back every sweep until the pass
    // ends.
    for (Entry* e : dueList_) {
        if (e->cancelled) continue;  // stopped by something that ran earlier in this pass
        if (e->handle) {
            resume(*e);
        } else {
            // Finished before it runs, so the call can invoke the same name again, and one that
            // throws is not repeated.
            finish(*e);
            auto call = std::move(e->call);
            call();
        }
    }
}

void Scheduler::sweep() {
    auto it = std::remove_if(entries_.begin(), entries_.end(), [](const std::unique_ptr<Entry>& e) {
        if (!e->cancelled || e->running) return false;
        if (e->handle) e->handle.destroy();
        return true;
    });
    entries_.erase(it, entries_.end());
}

}  // namespace engine
