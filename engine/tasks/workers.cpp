#include "engine/tasks/workers.h"

#include <chrono>
#include <condition_variable>
#include <list>
#include <map>
#include <mutex>
#include <thread>

namespace engine {

struct Workers::State {
    struct Job {
        std::jthread thread;
        bool finished = false;
    };
    void reapFinished();  // with mutex held

    mutable std::mutex mutex;
    std::condition_variable changed;
    std::list<Job> jobs;
    bool stopping = false;
    std::map<uint64_t, std::function<void()>> hooks;
    uint64_t nextHook = 1;
};

Workers::Workers() : state_(std::make_unique<State>()) {}

Workers::~Workers() { stopAll(); }

Workers::StopHook::~StopHook() {
    if (owner_) owner_->removeHook(id_);
}

void Workers::removeHook(uint64_t id) {
    std::lock_guard lock(state_->mutex);
    state_->hooks.erase(id);
}

Workers::StopHook Workers::onStop(std::function<void()> hook) {
    std::lock_guard lock(state_->mutex);
    const uint64_t id = state_->nextHook++;
    state_->hooks.emplace(id, std::move(hook));
    return StopHook(this, id);
}

void Workers::runQueued() {}

void Workers::State::reapFinished() {
    for (auto it = jobs.begin(); it != jobs.end();) {
        if (it->finished) {
            it->thread.join();  // it has only its last few instructions left
            it = jobs.erase(it);
        } else {
            ++it;
        }
    }
}

bool Workers::start(std::function<void(std::stop_token)> job) {
    State& s = *state_;
    std::lock_guard lock(s.mutex);
    if (s.stopping) return false;
    s.reapFinished();
    State::Job& slot = s.jobs.emplace_back();
    slot.thread = std::jthread([&s, &slot, job = std::move(job)](std::stop_token token) {
        try {
            job(token);
        } catch (...) {
        }
        std::lock_guard done(s.mutex);
        slot.finished = true;
        s.changed.notify_all();
    });
    return true;
}

bool Workers::startContinuation(std::function<void(std::stop_token)> job) { return start(std::move(job)); }

void Workers::stopAll() {
    State& s = *state_;
    std::unique_lock lock(s.mutex);
    s.stopping = true;
    for (auto& j : s.jobs) j.thread.request_stop();
    for (;;) {
        bool allDone = true;
        for (auto& j : s.jobs) allDone = allDone && j.finished;
        if (allDone) break;
        // A job may have begun its blocking call just after the last hook ran: call them again
        // until every job has returned.
        // The hooks run with the lock held, so a job cannot drop its hook, and what the hook
        // reaches, while it runs.
        for (auto& [id, h] : s.hooks) h();
        s.changed.wait_for(lock, std::chrono::milliseconds(10));
    }
    s.reapFinished();
    s.stopping = false;
}

size_t Workers::running() const {
    std::lock_guard lock(state_->mutex);
    size_t n = 0;
    for (auto& j : state_->jobs) n += j.finished ? 0 : 1;
    return n;
}

}  // namespace engine
