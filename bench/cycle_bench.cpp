// The whole cycle a player goes through (boot, menu, start, a run, the revive screen, the end screen
// and its climb, the start screen and a second run), driven by the end-to-end full-cycle script and
// drawn into a window after every frame: SDL's dummy driver unless SDL_VIDEODRIVER says otherwise
// (x11 under Xvfb for a real window). Reported: the worst frame after the first one (engine frame
// plus drawing, and which frame it was), p50 and p99, the same in the main thread's CPU time (what a
// loaded machine's preemption leaves out), every malloc per frame overall and on still
// screens (the menu, the end screen after its climb), and the process's peak RSS.
// QUORL_CYCLE_SLOW=1 lists the frames over 1/60 s, each split into the game's frame and its drawing.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_glue.h"
#include "app/host.h"
#include "app/script.h"
#include "bench/alloc_counter.h"
#include "engine/render/sdl_presenter.h"

namespace {

using Clock = std::chrono::steady_clock;

/// CPU time of this thread in milliseconds: a frame's own cost, whatever else the machine runs.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The script without its screenshot (a file write that is no frame's cost).
std::string cycleScript() {
    std::ifstream in(std::string(QUORL_SOURCE_DIR) + "/tests/scripts/full_cycle.qs");
    std::string text, line;
    while (std::getline(in, line))
        if (line.rfind("screenshot", 0) != 0) text += line + '\n';
    return text;
}

void BM_WholeCycle(benchmark::State& state) {
    const std::string script = cycleScript();
    std::vector<double> ms, cpuMs;
    double worstCpu = 0, worstCpuFrame = 0, overCpu = 0;
    double worst = 0, worstFrame = 0, over = 0, allocs = 0, stillAllocs = 0, stillFrames = 0, failed = 0;
    for (auto _ : state) {
        // A record on disk, as a player's: its checkpoints cost what they cost on a device.
        const auto data = std::filesystem::temp_directory_path() / ("quorl-cycle-" + std::to_string(getpid()));
        std::filesystem::remove_all(data);
        app::Options o;
        o.headless = true;
        o.dataDir = data.string();
        o.seed = 7;
        o.assets = QUORL_SOURCE_ASSETS;
        app::Host host(o, QUORL_SOURCE_DIR);
        engine::SdlPresenter window(engine::SdlPresenter::Mode::Window, 450, 800);
        window.attach(host.engine());
        host.engine().resources().setDecodeAhead(true);  // as the window loop does
        host.engine().store().setBackgroundCheckpoints(true);
        ms.clear();
        cpuMs.clear();
        over = overCpu = 0;
        long frameAllocs = 0;
        auto t0 = Clock::now();
        double c0 = threadCpuMs();
        long a0 = bench::gAllocations.load();
        host.setAfterFrame([&] {
            const auto tGame = Clock::now();
            const uint64_t renders0 = window.textRenders();
            window.pumpEvents(host.engine());
            window.draw(host.engine().scene());
            if (ms.empty()) host.engine().resources().prefetchNamedPictures();
            const auto t1 = Clock::now();
            const double c1 = threadCpuMs();
            const long a1 = bench::gAllocations.load();
            const double m = std::chrono::duration<double, std::milli>(t1 - t0).count();
            ms.push_back(m);
            cpuMs.push_back(c1 - c0);
            if (ms.size() > 1) {
                if (c1 - c0 > 1000.0 / 60) ++overCpu;
                if (c1 - c0 > worstCpu) worstCpu = c1 - c0, worstCpuFrame = double(ms.size());
            }
            if (ms.size() > 1 && m > 1000.0 / 60) {
                ++over;
                if (std::getenv("QUORL_CYCLE_SLOW"))
                    std::fprintf(stderr, "frame %zu: %.1f ms, CPU %.1f (game %.1f, drawing %.1f; %ld mallocs, %d labels rendered)\n",
                                 ms.size(), m, c1 - c0, std::chrono::duration<double, std::milli>(tGame - t0).count(),
                                 std::chrono::duration<double, std::milli>(t1 - tGame).count(), a1 - a0,
                                 int(window.textRenders() - renders0));
            }
            if (ms.size() > 1) {
                if (m > worst) worst = m, worstFrame = double(ms.size());
                frameAllocs += a1 - a0;
                if (host.engine().stillFrames()) stillAllocs += double(a1 - a0), ++stillFrames;
            }
            t0 = t1;
            c0 = c1;
            a0 = a1;
        });
        std::istringstream in(script);
        std::ostringstream out, err;
        failed += app::runScript(host, in, out, err, app::ScriptSource::File) != 0;
        host.setAfterFrame({});
        app::stopGame();
        std::filesystem::remove_all(data);
        allocs = double(frameAllocs) / double(ms.size() - 1);
    }
    std::sort(ms.begin(), ms.end());
    std::sort(cpuMs.begin(), cpuMs.end());
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    state.counters["frames"] = double(ms.size());
    state.counters["worst_ms"] = worst;
    state.counters["worst_at"] = worstFrame;
    state.counters["over_16.7ms"] = over;
    state.counters["worst_cpu_ms"] = worstCpu;
    state.counters["worst_cpu_at"] = worstCpuFrame;
    state.counters["cpu_over_16.7ms"] = overCpu;
    state.counters["cpu_p99_ms"] = cpuMs[cpuMs.size() * 99 / 100];
    state.counters["p50_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[ms.size() * 99 / 100];
    state.counters["allocs/frame"] = allocs;
    state.counters["still_allocs/frame"] = stillFrames ? stillAllocs / stillFrames : 0;
    state.counters["peak_RSS_MB"] = double(use.ru_maxrss) / 1024;
    if (failed) state.SkipWithError("the full-cycle script failed");
}
BENCHMARK(BM_WholeCycle)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("SDL_RENDER_VSYNC", "0", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
