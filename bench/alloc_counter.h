#pragma once
#include <atomic>

namespace bench {
/// Heap allocations made through operator new since the program started.
extern std::atomic<long> gAllocations;
}  // namespace bench
