#pragma once
#include <atomic>

namespace bench {
/// Heap allocations since the program started: every malloc, calloc, realloc and aligned allocation
/// of the process, whoever calls it (operator new, the C++ library, SDL, the game).
extern std::atomic<long> gAllocations;
}  // namespace bench
