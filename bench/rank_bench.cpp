// The end screen's longest climb: 2,186 places (stored rank 2231, the climb cut to land on 45).
// (a) one physics step of the climb: time and heap allocations per step, the first step of each
// climb left out; (b) the game's frame with the end screen drawn at 720 × 1280 into the software
// renderer while it climbs, with the 50th and 99th percentile of frame time and the labels drawn
// anew per frame (the player's rank and score change every frame; rows entering at the top bring
// three new labels each) and the heap allocations per frame, in English (0) and in Chinese (1:
// the rivals' names drawn with the fallback font).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "app/field_control.h"
#include "bench/alloc_counter.h"
#include "bench/tide_scene.h"
#include "engine/engine.h"
#include "engine/render/sdl_presenter.h"
#include "gameplay/player_script.h"
#include "gameplay/scene_manager.h"
#include "shell/entry.h"
#include "shell/game_context.h"
#include "shell/game_tools.h"
#include "shell/quorl_game_manager.h"
#include "ui/end_ui.h"
#include "ui/global_canvas.h"

namespace {

using namespace quorl;

class Climb {
public:
    explicit Climb(const char* language = nullptr) {
        eng_ = bench::startQuietRun(language);
        // A run worth 2,200 places from the fresh install's rank: cut to 2231 − 45.
        SceneManager::Instance().playerScript->ex = 60 * 2200;
        GameTools::SetPlayerRank(2231);
        GameTools::SetPlayerScore(0);
        GlobalCanvas::Instance().OpenUI("EndUI");
        end_ = GlobalCanvas::Instance().FindUI<EndUI>("EndUI");
        eng_->frame(16667);  // the layout stacks the rows once
        end_->RankShow();
    }
    ~Climb() {
        resetSingletons();
        bindEngine(nullptr);
    }
    engine::Engine& eng() { return *eng_; }
    EndUI& end() { return *end_; }
    /// Puts the rows back and starts the same climb again.
    void restart() {
        end_->StopForRestart();
        eng_->frame(16667);
        end_->RankShow();
    }

private:
    std::unique_ptr<engine::Engine> eng_;
    EndUI* end_ = nullptr;
};

void BM_RankStep(benchmark::State& state) {
    Climb climb;
    EndUI& end = climb.end();
    long allocations = 0;
    int64_t counted = 0;
    bool first = true;
    for (auto _ : state) {
        if (!end.IsRanking()) {
            state.PauseTiming();
            climb.restart();
            first = true;
            state.ResumeTiming();
        }
        const long before = bench::gAllocations.load(std::memory_order_relaxed);
        end.AnimRank();
        if (!first && end.IsRanking()) {  // the closing step stores the standing and is not a step
            allocations += bench::gAllocations.load(std::memory_order_relaxed) - before;
            ++counted;
        }
        first = false;
    }
    state.counters["places"] = end.AllMoveTimeValue();
    state.counters["allocs/step"] = counted ? double(allocations) / double(counted) : 0.0;
}
BENCHMARK(BM_RankStep)->Unit(benchmark::kMicrosecond);

void BM_RankFrameDrawn(benchmark::State& state) {
    const bool chinese = state.range(0) == 1;
    state.SetLabel(chinese ? "Chinese" : "English");
    Climb climb(chinese ? "ChineseSimplified" : "English");
    engine::SdlPresenter presenter(engine::SdlPresenter::Mode::Offscreen, 720, 1280);
    presenter.attach(climb.eng());
    presenter.draw(climb.eng().scene());
    std::vector<double> ms;
    ms.reserve(1 << 16);
    const uint64_t rendersBefore = presenter.textRenders();
    long allocations = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        if (!climb.end().IsRanking()) {
            state.PauseTiming();
            climb.restart();
            state.ResumeTiming();
        }
        const long before = bench::gAllocations.load(std::memory_order_relaxed);
        const auto t0 = std::chrono::steady_clock::now();
        climb.eng().frame(16667);
        presenter.draw(climb.eng().scene());
        allocations += bench::gAllocations.load(std::memory_order_relaxed) - before;
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        ++frames;
    }
    std::sort(ms.begin(), ms.end());
    state.counters["p50_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    state.counters["labels/frame"] = double(presenter.textRenders() - rendersBefore) / double(frames);
    state.counters["allocs/frame"] = double(allocations) / double(frames);
    state.counters["budget_ms"] = 8.3;
}
BENCHMARK(BM_RankFrameDrawn)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
