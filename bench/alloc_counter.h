#pragma once
#include <atomic>

namespace bench {
/// Heap allocations since the program started: every malloc, calloc, realloc and aligned allocation
/// of the process, whoever calls it (operator new, the C++ library, SDL, the game).
extern std::atomic<long> gAllocations;
/// While on, each allocation also writes its call stack to stderr (to find where steady frames
/// still allocate; run with QUORL_TRACE_ALLOCS set, see tide_bench).
void traceAllocations(bool on);
}  // namespace bench
