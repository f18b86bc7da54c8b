// Counts heap allocations so benchmarks can report allocations per frame. The C allocator itself is
// replaced (glibc lets a program define malloc and friends), so allocations that never pass through
// operator new (C libraries, strdup, the C++ library's own buffers) are counted too. Each entry point
// counts and forwards to glibc's allocator under its internal name; operator new needs no
// replacement, since the C++ library's calls malloc.
#include "bench/alloc_counter.h"

#include <execinfo.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}

namespace {
std::atomic<bool> gTrace{false};
thread_local bool tInTrace = false;  // backtrace() may itself allocate
}  // namespace

namespace bench {
std::atomic<long> gAllocations{0};

void traceAllocations(bool on) {
    if (on) {
        void* warm[2];
        backtrace(warm, 2);  // its first call loads the unwinder, which allocates
    }
    gTrace = on;
}
}  // namespace bench

namespace {
void count() {
    bench::gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (!gTrace.load(std::memory_order_relaxed) || tInTrace) return;
    tInTrace = true;
    void* frames[24];
    const int n = backtrace(frames, 24);
    static const char kMark[] = "-- allocation\n";
    (void)!write(2, kMark, sizeof kMark - 1);
    backtrace_symbols_fd(frames + 1, n - 1, 2);
    tInTrace = false;
}
}  // namespace

extern "C" {
void* malloc(size_t n) {
    count();
    return __libc_malloc(n);
}
void* calloc(size_t n, size_t size) {
    count();
    return __libc_calloc(n, size);
}
// Growing or shrinking a block may move it: counted as an allocation, as a new block would be.
void* realloc(void* p, size_t n) {
    count();
    return __libc_realloc(p, n);
}
void free(void* p) { __libc_free(p); }
void* memalign(size_t alignment, size_t n) {
    count();
    return __libc_memalign(alignment, n);
}
void* aligned_alloc(size_t alignment, size_t n) { return memalign(alignment, n); }
int posix_memalign(void** out, size_t alignment, size_t n) {
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
    void* p = memalign(alignment, n);
    if (!p && n) return ENOMEM;
    *out = p;
    return 0;
}
}
