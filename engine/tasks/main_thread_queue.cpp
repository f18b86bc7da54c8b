#include "engine/tasks/main_thread_queue.h"

#include <algorithm>

namespace engine {

void MainThreadQueue::post(Owner owner, std::function<void()> work) {
    std::lock_guard lock(mutex_);
    entries_.push_back({nextSeq_++, owner, std::move(work)});
}

void MainThreadQueue::cancel(Owner owner) {
    std::deque<Entry> dropped;  // destroyed unlocked: a capture's destructor may post
    std::lock_guard lock(mutex_);
    for (auto it = entries_.begin(); it != entries_.end();)
        if (it->owner == owner) {
            dropped.push_back(std::move(*it));
            it = entries_.erase(it);
        } else
            ++it;
}

size_t MainThreadQueue::drain() {
    uint64_t limit;
    {
        std::lock_guard lock(mutex_);
        limit = nextSeq_;
    }
    // One entry at a time, unlocked while it runs: it may post (for the next drain) or cancel. An
    // entry that throws has been taken off; the ones after it are still queued.
    size_t ran = 0;
    for (;;) {
        std::function<void()> work;
        {
            std::lock_guard lock(mutex_);
            if (entries_.empty() || entries_.front().seq >= limit) break;
            work = std::move(entries_.front().work);
            entries_.pop_front();
        }
        work();
        ++ran;
    }
    return ran;
}

size_t MainThreadQueue::pending() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

void MainThreadQueue::clear() {
    std::deque<Entry> dropped;
    std::lock_guard lock(mutex_);
    dropped.swap(entries_);
}

}  // namespace engine
