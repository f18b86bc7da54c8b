// Workers in a page without threads: jobs queue up and run on the main thread, from the next
// frame's runQueued(), so a job never runs inside the call that started it and a frame spends
// only what its jobs cost (the browser's asynchronous calls do the waiting, not a job).
#include <deque>
#include <map>

#include "engine/tasks/workers.h"

namespace engine {

struct Workers::State {
    std::deque<std::function<void(std::stop_token)>> queued;
    std::stop_source stop;
    std::map<uint64_t, std::function<void()>> hooks;
    uint64_t nextHook = 1;
    int running = 0;  // jobs on the stack now
    bool stopping = false;

    void run(std::function<void(std::stop_token)>& job) {
        ++running;
        try {
            job(stop.get_token());
        } catch (...) {
        }
        --running;
    }
};

Workers::Workers() : state_(std::make_unique<State>()) {}

Workers::~Workers() { stopAll(); }

Workers::StopHook::~StopHook() {
    if (owner_) owner_->removeHook(id_);
}

void Workers::removeHook(uint64_t id) { state_->hooks.erase(id); }

Workers::StopHook Workers::onStop(std::function<void()> hook) {
    const uint64_t id = state_->nextHook++;
    state_->hooks.emplace(id, std::move(hook));
    return StopHook(this, id);
}

bool Workers::start(std::function<void(std::stop_token)> job) {
    State& s = *state_;
    if (s.stopping) return false;
    // A job that starts another and waits for it (a thread joining its helper) cannot wait here:
    // the helper runs now.
    if (s.running > 0) {
        s.run(job);
        return true;
    }
    s.queued.push_back(std::move(job));
    return true;
}

bool Workers::startContinuation(std::function<void(std::stop_token)> job) {
    if (state_->stopping) return false;
    state_->queued.push_back(std::move(job));
    return true;
}

void Workers::runQueued() {
    State& s = *state_;
    // Only those queued before this call: a job started now runs in the next frame.
    for (size_t n = s.queued.size(); n > 0 && !s.queued.empty(); --n) {
        auto job = std::move(s.queued.front());
        s.queued.pop_front();
        s.run(job);
    }
}

void Workers::stopAll() {
    State& s = *state_;
    s.stopping = true;
    s.stop.request_stop();
    for (auto& [id, h] : s.hooks) h();
    // Jobs see the stop at once; each still runs, so whatever waits on it ends (cancelled).
    while (!s.queued.empty()) {
        auto job = std::move(s.queued.front());
        s.queued.pop_front();
        s.run(job);
    }
    s.stop = std::stop_source();
    s.stopping = false;
}

size_t Workers::running() const { return state_->queued.size() + size_t(state_->running); }

}  // namespace engine
