// Loaded into testsprite2 with LD_PRELOAD by sprite_bench: counts the frames it presents and notes
// the process's CPU time at each one, in a small file the benchmark maps too
// (QUORL_PRESENT_COUNTER names it). The benchmark stops testsprite2 between its slices and reads
// whole frames from here: the CPU from one present to another, however the slices cut them.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>

#include "bench/present_counter.h"

struct SDL_Renderer;

namespace {

bench::PresentCounter* shared() {
    static bench::PresentCounter* counter = [] {
        const char* path = std::getenv("QUORL_PRESENT_COUNTER");
        if (!path) return static_cast<bench::PresentCounter*>(nullptr);
        const int fd = open(path, O_RDWR);
        if (fd < 0) return static_cast<bench::PresentCounter*>(nullptr);
        void* p = mmap(nullptr, sizeof(bench::PresentCounter), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        close(fd);
        return p == MAP_FAILED ? nullptr : static_cast<bench::PresentCounter*>(p);
    }();
    return counter;
}

}  // namespace

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
    using Present = void (*)(SDL_Renderer*);
    static const Present real = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    if (real) real(renderer);
    if (bench::PresentCounter* c = shared()) {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        c->record(uint64_t(t.tv_sec) * 1000000000u + uint64_t(t.tv_nsec));
    }
}
