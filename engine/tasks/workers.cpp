#include "engine/tasks/workers.h"

#include <chrono>

namespace engine {

Workers::~Workers() { stopAll(); }

Workers::StopHook::~StopHook() {
    if (!owner_) return;
    std::lock_guard lock(owner_->mutex_);
    owner_->hooks_.erase(id_);
}

Workers::StopHook Workers::onStop(std::function<void()> hook) {
    std::lock_guard lock(mutex_);
    const uint64_t id = nextHook_++;
    hooks_.emplace(id, std::move(hook));
    return StopHook(this, id);
}

void Workers::reapFinished() {
    for (auto it = jobs_.begin(); it != jobs_.end();) {
        if (it->finished) {
            it->thread.join();  // it has only its last few instructions left
            it = jobs_.erase(it);
        } else {
            ++it;
        }
    }
}

bool Workers::start(std::function<void(std::stop_token)> job) {
    std::lock_guard lock(mutex_);
    if (stopping_) return false;
    reapFinished();
    Job& slot = jobs_.emplace_back();
    slot.thread = std::jthread([this, &slot, job = std::move(job)](std::stop_token token) {
        try {
            job(token);
        } catch (...) {
        }
        std::lock_guard done(mutex_);
        slot.finished = true;
        changed_.notify_all();
    });
    return true;
}

void Workers::stopAll() {
    std::unique_lock lock(mutex_);
    stopping_ = true;
    for (auto& j : jobs_) j.thread.request_stop();
    for (;;) {
        bool allDone = true;
        for (auto& j : jobs_) allDone = allDone && j.finished;
        if (allDone) break;
        // A job may have begun its blocking call just after the last hook ran: call them again
        // until every job has returned.
        // The hooks run with the lock held, so a job cannot drop its hook, and what the hook
        // reaches, while it runs.
        for (auto& [id, h] : hooks_) h();
        changed_.wait_for(lock, std::chrono::milliseconds(10));
    }
    reapFinished();
    stopping_ = false;
}

size_t Workers::running() const {
    std::lock_guard lock(mutex_);
    size_t n = 0;
    for (auto& j : jobs_) n += j.finished ? 0 : 1;
    return n;
}

}  // namespace engine
