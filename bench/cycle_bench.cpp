// The whole cycle a player goes through (boot, menu, start, a run, the revive screen, the end screen
// and its climb, the start screen and a second run), driven by the end-to-end full-cycle script and
// drawn into a window after every frame: SDL's dummy driver unless SDL_VIDEODRIVER says otherwise
// (x11 under Xvfb for a real window). Reported: the worst frame after the first one (engine frame
// plus drawing, and which frame it was), p50 and p99, the same in the main thread's CPU time (what a
// loaded machine's preemption leaves out), every malloc per frame overall and on still
// screens (the menu, the end screen after its climb), and the process's peak RSS.
// QUORL_CYCLE_SLOW=1 lists the frames over 1/60 s, each split into the game's frame and its drawing;
// QUORL_CYCLE_SLOW_MS=N lists those over N ms instead (the screens' first frames, well under 1/60 s).
// BM_IdleMenu: the main menu left alone (below).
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
#include <thread>
#include <vector>

#include "app/game_glue.h"
#include "app/host.h"
#include "app/script.h"
#include "bench/alloc_counter.h"
#include "engine/render/sdl_presenter.h"
#include "engine/time/frame_pacer.h"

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
    const char* slowMs = std::getenv("QUORL_CYCLE_SLOW_MS");
    const double listOver = slowMs                          ? std::atof(slowMs)
                            : std::getenv("QUORL_CYCLE_SLOW") ? 1000.0 / 60
                                                              : 1e9;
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
            if (ms.size() > 1 && m > 1000.0 / 60) ++over;
            if (ms.size() > 1 && m > listOver) {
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

double cpuSeconds() {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
           1e-6 * double(use.ru_utime.tv_usec + use.ru_stime.tv_usec);
}

// The main menu left alone in the window, run as the window loop runs it: real time, the frame
// pacer's sleeps, and frames the window keeps when nothing in them changed. Reported: the process's
// CPU time while the menu idles, as a share of one core (cpu_%), frames run and presented a second,
// mallocs per frame and the worst frame (engine frame and drawing, no sleep) over the menu's first
// 3 s (its creatures' frames bake as they are first drawn) and over the seconds after, and peak RSS.
// QUORL_IDLE_SECONDS sets the idle seconds (default 8).
void BM_IdleMenu(benchmark::State& state) {
    const char* env = std::getenv("QUORL_IDLE_SECONDS");
    const double idleSeconds = env ? std::max(1.0, std::atof(env)) : 8.0;
    double cpu = 0, fps = 0, presentsPerSecond = 0, firstAllocs = 0, idleAllocs = 0, menu = 0;
    double firstWorst = 0, idleWorst = 0;
    for (auto _ : state) {
        app::Options o;
        o.headless = true;
        o.memoryStore = true;
        o.seed = 7;
        o.assets = QUORL_SOURCE_ASSETS;
        app::Host host(o, QUORL_SOURCE_DIR);
        engine::SdlPresenter window(engine::SdlPresenter::Mode::Window, 450, 800);
        window.attach(host.engine());
        host.engine().resources().setDecodeAhead(true);
        host.start();
        // The boot screen, drawn frame by frame, until the menu is up.
        host.setAfterFrame([&] {
            window.pumpEvents(host.engine());
            window.draw(host.engine().scene());
        });
        host.runFrames(int(3.7 * 60));
        host.setAfterFrame({});
        menu = host.engine().stillFrames() ? 1 : 0;

        engine::FramePacer pacer(window.displayHz());
        auto last = Clock::now();
        const auto origin = last;
        auto micros = [&](Clock::time_point t) {
            return std::chrono::duration_cast<std::chrono::microseconds>(t - origin).count();
        };
        // Runs the loop for `seconds`; returns frames run, presents and mallocs meanwhile.
        auto loop = [&](double seconds, long& frames, uint64_t& presents, long& allocs, double& worstMs) {
            const auto end = Clock::now() + std::chrono::duration<double>(seconds);
            const uint64_t p0 = window.presents();
            const long a0 = bench::gAllocations.load();
            frames = 0;
            worstMs = 0;
            while (Clock::now() < end) {
                const auto now = Clock::now();
                window.pumpEvents(host.engine());
                const int64_t us = std::chrono::duration_cast<std::chrono::microseconds>(now - last).count();
                last = now;
                pacer.frameStarted(micros(now));
                host.engine().frame(us);
                window.draw(host.engine().scene());
                worstMs =
                    std::max(worstMs, std::chrono::duration<double, std::milli>(Clock::now() - now).count());
                ++frames;
                const int64_t sleep =
                    pacer.afterPresent(micros(Clock::now()), host.engine().stillFrames(), window.presented());
                if (sleep > 0) std::this_thread::sleep_for(std::chrono::microseconds(sleep));
            }
            presents = window.presents() - p0;
            allocs = bench::gAllocations.load() - a0;
        };
        long frames = 0, allocs = 0;
        uint64_t presents = 0;
        loop(3.0, frames, presents, allocs, firstWorst);
        firstAllocs = frames ? double(allocs) / double(frames) : 0;
        const double c0 = cpuSeconds();
        loop(idleSeconds, frames, presents, allocs, idleWorst);
        cpu = (cpuSeconds() - c0) / idleSeconds * 100;
        fps = double(frames) / idleSeconds;
        presentsPerSecond = double(presents) / idleSeconds;
        idleAllocs = frames ? double(allocs) / double(frames) : 0;
        app::stopGame();
    }
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    state.counters["cpu_%"] = cpu;
    state.counters["frames/s"] = fps;
    state.counters["presents/s"] = presentsPerSecond;
    state.counters["first_3s_allocs/frame"] = firstAllocs;
    state.counters["idle_allocs/frame"] = idleAllocs;
    state.counters["first_3s_worst_ms"] = firstWorst;
    state.counters["idle_worst_ms"] = idleWorst;
    state.counters["peak_RSS_MB"] = double(use.ru_maxrss) / 1024;
    if (!menu) state.SkipWithError("the menu was not up after the boot screen");
}
BENCHMARK(BM_IdleMenu)->Unit(benchmark::kSecond)->Iterations(1);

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
