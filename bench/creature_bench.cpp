// What building one creature costs, per grade: the pool's LoadAI (its root template and its model
// template, with every component loaded) on a quiet run, CPU time and every heap allocation of the
// build. Each creature is destroyed again outside the timing, so the scene stays the same size.
// BM_CreateCreature builds a grade again after its first; BM_FirstCreature is that first.
#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"
#include "bench/tide_scene.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "gameplay/ai_script.h"
#include "gameplay/object_pool.h"
#include "gameplay/scene_manager.h"
#include "shell/game_context.h"

namespace {

using namespace quorl;

void BM_CreateCreature(benchmark::State& state) {
    auto eng = bench::startQuietRun();
    const int grade = int(state.range(0));
    auto& pool = ObjectPool::Instance();
    // The first of the grade, outside the measure: what later creations reuse is in place.
    engine::Node* first = &pool.LoadAI(grade)->node();
    first->destroy();
    eng->scene().flushDestroyed();
    long allocs = 0;
    int64_t made = 0;
    for (auto _ : state) {
        const long before = bench::gAllocations.load();
        AIScript* ai = pool.LoadAI(grade);
        allocs += bench::gAllocations.load() - before;
        ++made;
        state.PauseTiming();
        ai->node().destroy();
        eng->scene().flushDestroyed();
        state.ResumeTiming();
    }
    state.counters["allocs/creature"] = double(allocs) / double(made);
    resetSingletons();
    bindEngine(nullptr);
}
BENCHMARK(BM_CreateCreature)->Arg(1)->Arg(5)->Arg(10)->Unit(benchmark::kMicrosecond);

// The first creature of a grade on a fresh quiet run: its model's file is read, parsed and built
// from its fields (grade 1's root template is in use already).
void BM_FirstCreature(benchmark::State& state) {
    const int grade = int(state.range(0));
    long allocs = 0;
    int64_t made = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto eng = bench::startQuietRun();
        state.ResumeTiming();
        const long before = bench::gAllocations.load();
        ObjectPool::Instance().LoadAI(grade);
        allocs += bench::gAllocations.load() - before;
        ++made;
        state.PauseTiming();
        resetSingletons();
        bindEngine(nullptr);
        eng.reset();
        state.ResumeTiming();
    }
    state.counters["allocs/creature"] = double(allocs) / double(made);
}
BENCHMARK(BM_FirstCreature)->Arg(5)->Arg(10)->Iterations(30)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
