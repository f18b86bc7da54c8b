#include "engine/core/main_queue.h"

#include <algorithm>

namespace engine {

void MainQueue::post(Owner owner, std::function<void()> fn) {
    std::lock_guard lock(mutex_);
    entries_.push_back({nextSeq_++, owner, std::move(fn)});
}

void MainQueue::cancel(Owner owner) {
    std::lock_guard lock(mutex_);
    std::erase_if(entries_, [owner](const Entry& e) { return e.owner == owner; });
}

size_t MainQueue::drain() {
    uint64_t limit;
    {
        std::lock_guard lock(mutex_);
        limit = nextSeq_;
    }
    // One entry at a time, unlocked while it runs: it may post (for the next drain) or cancel.
    size_t ran = 0;
    for (;;) {
        std::function<void()> fn;
        {
            std::lock_guard lock(mutex_);
            if (entries_.empty() || entries_.front().seq >= limit) break;
            fn = std::move(entries_.front().fn);
            entries_.pop_front();
        }
        ++ran;
        fn();
    }
    return ran;
}

size_t MainQueue::pending() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

}  // namespace engine
