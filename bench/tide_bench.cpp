// A tide at the largest stage (bench/tide_scene.h). (a) the game's frame alone, with 48 creatures (a
// tide's own count), 96 and 192, so the cost's growth with the crowd shows: time and heap
// allocations per frame after warm-up; (b) the frame and its drawing at 720 × 1280 into the
// software renderer, with the 50th and 99th percentile of frame time; (c) one fixed frame of a tide
// with the player among the creatures (eating and bumping, effects showing), reached the same way
// every run, drawn again and again: the drawing's CPU time as a distribution (p50, p99, max) and its
// heap allocations.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

#include "bench/alloc_counter.h"
#include "bench/tide_scene.h"
#include "engine/render/sdl_presenter.h"
#include "gameplay/player_script.h"
#include "gameplay/scene_manager.h"

namespace {

using bench::Tide;

void BM_TideFrame(benchmark::State& state) {
    Tide tide(int(state.range(0)));
    for (int i = 0; i < Tide::warmUpFrames(); ++i) tide.frame();
    // QUORL_TRACE_ALLOCS: the call stack of every allocation after the warm-up, on stderr.
    bench::traceAllocations(std::getenv("QUORL_TRACE_ALLOCS") != nullptr);
    const long before = bench::gAllocations.load();
    int64_t frames = 0;
    for (auto _ : state) {
        tide.frame();
        ++frames;
    }
    bench::traceAllocations(false);
    state.counters["allocs/frame"] = double(bench::gAllocations.load() - before) / double(frames);
    state.counters["creatures"] = tide.onField();
    // How much of the scene a frame walks past: the colliders and all objects, pooled ones included.
    state.counters["colliders"] = double(tide.eng().physics().colliderCount());
    state.counters["objects"] = double(tide.eng().scene().liveObjects());
}
BENCHMARK(BM_TideFrame)->Arg(48)->Arg(96)->Arg(192)->Unit(benchmark::kMicrosecond);

void BM_TideFrameDrawn(benchmark::State& state) {
    Tide tide;
    engine::SdlPresenter presenter(engine::SdlPresenter::Mode::Offscreen, 720, 1280);
    presenter.attach(tide.eng());
    for (int i = 0; i < Tide::warmUpFrames(); ++i) {
        tide.frame();
        presenter.draw(tide.eng().scene());
    }
    std::vector<double> ms;
    ms.reserve(1 << 16);
    bench::traceAllocations(std::getenv("QUORL_TRACE_ALLOCS") != nullptr);  // as in BM_TideFrame
    const long before = bench::gAllocations.load();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        tide.frame();
        presenter.draw(tide.eng().scene());
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    bench::traceAllocations(false);
    state.counters["allocs/frame"] = double(bench::gAllocations.load() - before) / double(ms.size());
    std::sort(ms.begin(), ms.end());
    state.counters["p50_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    state.counters["creatures"] = tide.onField();
}
BENCHMARK(BM_TideFrameDrawn)->Unit(benchmark::kMillisecond)->MinTime(3.0);

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

void BM_TideFixedFrameDrawn(benchmark::State& state) {
    Tide tide(0, true);
    engine::SdlPresenter presenter(engine::SdlPresenter::Mode::Offscreen, 720, 1280);
    presenter.attach(tide.eng());
    for (int i = 0; i < Tide::warmUpFrames(); ++i) {
        tide.frame();
        presenter.draw(tide.eng().scene());
    }
    for (int i = 0; i < 3; ++i) presenter.draw(tide.eng().scene());  // its looks composed
    std::vector<double> ms;
    ms.reserve(1 << 16);
    const long before = bench::gAllocations.load();
    for (auto _ : state) {
        const double c0 = threadCpuMs();
        presenter.draw(tide.eng().scene());
        ms.push_back(threadCpuMs() - c0);
    }
    state.counters["allocs/frame"] = double(bench::gAllocations.load() - before) / double(ms.size());
    std::sort(ms.begin(), ms.end());
    state.counters["cpu_p50_ms"] = ms[ms.size() / 2];
    state.counters["cpu_p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    state.counters["cpu_max_ms"] = ms.back();
    state.counters["creatures"] = tide.onField();
    state.counters["player_ex"] = quorl::SceneManager::Instance().playerScript->EX();
}
BENCHMARK(BM_TideFixedFrameDrawn)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
