// A tide at the largest stage: twice the stage's cap of creatures crossing with their labels and
// effects, the field kept full. (a) the game's frame alone: time and heap allocations per frame
// after warm-up; (b) the frame and its drawing at 720 × 1280 into the software renderer, with the
// 50th and 99th percentile of frame time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "bench/alloc_counter.h"
#include "engine/engine.h"
#include "engine/render/sdl_presenter.h"
#include "gameplay/ai_script.h"
#include "gameplay/field_control.h"
#include "gameplay/player_script.h"
#include "gameplay/queue_control.h"
#include "gameplay/scene_manager.h"
#include "shell/entry.h"
#include "shell/game_context.h"
#include "shell/quorl_game_manager.h"

namespace {

using namespace quorl;

class Tide {
public:
    Tide() {
        engine::EngineConfig config{};
        config.assets = QUORL_SOURCE_ASSETS;
        config.quietLog = true;
        eng_ = std::make_unique<engine::Engine>(config);
        registerGameComponents(*eng_);
        bindEngine(eng_.get());
        QuorlGameManager::Instance().Init();
        auto& sm = SceneManager::Instance();
        sm.Init();
        StartRunAt(1);
        QuietField();
        // The largest stage, its zoom and its lanes.
        const auto& stages = QuorlGameManager::Instance().LevelDataInfo.levelDatas;
        sm.LevelIndex = int(stages.size()) - 1;
        sm.levelData = stages.back();
        sm.SceneTransform->setLocalScale(sm.levelData.CameraY);
        sm.GetAITouch();
        // The player waits off the field, so the crowd only crosses.
        sm.playerScript->node().setWorldPosition({0, -100000});
        target_ = 2 * sm.levelData.MaxCount;
        topUp();
    }
    ~Tide() {
        resetSingletons();
        bindEngine(nullptr);
    }

    engine::Engine& eng() { return *eng_; }

    /// One frame of the game, then creatures back onto the lanes for those that left.
    void frame() {
        eng_->frame(16667);
        topUp();
    }
    int onField() const { return int(SceneManager::Instance().mowaI.size()); }

private:
    void topUp() {
        auto& sm = SceneManager::Instance();
        const int top = SceneManager::TopGrade();
        while (int(sm.mowaI.size()) < target_) {
            auto& lane = *sm.queueControls[size_t(next_ % int(sm.queueControls.size()))];
            lane.LoadAI(1 + next_ % (top - 1), true);
            ++next_;
        }
    }

    std::unique_ptr<engine::Engine> eng_;
    int target_ = 0;
    int next_ = 0;
};

void BM_TideFrame(benchmark::State& state) {
    Tide tide;
    for (int i = 0; i < 60 * 60; ++i) tide.frame();  // a minute of warm-up: the pool holds all it needs
    const long before = bench::gAllocations.load();
    int64_t frames = 0;
    for (auto _ : state) {
        tide.frame();
        ++frames;
    }
    state.counters["allocs/frame"] = double(bench::gAllocations.load() - before) / double(frames);
    state.counters["creatures"] = tide.onField();
}
BENCHMARK(BM_TideFrame)->Unit(benchmark::kMicrosecond);

void BM_TideFrameDrawn(benchmark::State& state) {
    Tide tide;
    engine::SdlPresenter presenter(engine::SdlPresenter::Mode::Offscreen, 720, 1280);
    presenter.attach(tide.eng());
    for (int i = 0; i < 60 * 60; ++i) {
        tide.frame();
        presenter.draw(tide.eng().scene());
    }
    std::vector<double> ms;
    ms.reserve(1 << 16);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        tide.frame();
        presenter.draw(tide.eng().scene());
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    state.counters["p50_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    state.counters["creatures"] = tide.onField();
}
BENCHMARK(BM_TideFrameDrawn)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
