#pragma once
// What bench/present_counter.cpp shares with sprite_bench: frames presented, and the process's CPU
// time at the latest ones. The writer fills a frame's slot before it publishes the count, so a
// reader that finds the writer stopped at any instruction reads a count and its own frame's time.
#include <atomic>
#include <cstdint>

namespace bench {

struct PresentCounter {
    static constexpr int kSlots = 4;
    std::atomic<uint64_t> frames{0};
    std::atomic<uint64_t> cpuNsAt[kSlots]{};  // the process's CPU time at present number n, at n % kSlots

    void record(uint64_t cpuNs) {
        const uint64_t n = frames.load(std::memory_order_relaxed) + 1;
        cpuNsAt[n % kSlots].store(cpuNs, std::memory_order_relaxed);
        frames.store(n, std::memory_order_release);
    }
    /// The count and the CPU time at the last counted present (0, 0 before the first).
    void read(uint64_t& count, uint64_t& cpuNs) const {
        count = frames.load(std::memory_order_acquire);
        cpuNs = count ? cpuNsAt[count % kSlots].load(std::memory_order_relaxed) : 0;
    }
};
static_assert(std::atomic<uint64_t>::is_always_lock_free, "the counter is shared between processes");

}  // namespace bench
