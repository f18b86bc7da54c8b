// The engine's frame loop with a busy scene: 1000 nodes, 100 colliders (10 listening bodies that
// move), 50 routines waiting in game time and 50 tweens that restart when they end. Reports the
// time and the heap allocations of one frame after warm-up.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "bench/alloc_counter.h"
#include "engine/engine.h"
#include "engine/physics/physics.h"

namespace {

// Moves its node right at 40 units a second until phase reaches 1, then left until it passes 2,
// when the cycle starts over.
class Mover : public engine::Component {
public:
    Mover() : Component(FixedUpdate) {}
    float phase = 0;
    void fixedUpdate(float dt) override {
        phase += dt;
        auto p = node().worldPosition();
        node().setWorldPosition({p.x + (phase < 1 ? 40.0f : -40.0f) * dt, p.y});
        if (phase > 2) phase = 0;
    }
};

class Ticker : public engine::Component {
public:
    Ticker() : Component(0) {}
    int ticks = 0;
    // Never finishes, so each Ticker keeps one routine waiting for the whole benchmark.
    engine::Routine run() {
        for (;;) {
            co_await engine::WaitGame{0.25};
            ++ticks;
        }
    }
};

struct Busy {
    std::unique_ptr<engine::Engine> eng;
    Busy() {
        engine::EngineConfig config{};
        config.assets = std::filesystem::temp_directory_path();
        config.quietLog = true;
        eng = std::make_unique<engine::Engine>(config);
        auto& scene = eng->scene();
        engine::Node& root = scene.create("Root");
        for (int i = 0; i < 1000; ++i) {
            std::string name = "N";
            name += std::to_string(i);
            engine::Node& n = scene.create(name, &root);
            // A grid 40 nodes wide with 30 units between neighbours: node 85 is in column 5, row
            // 2, at (150, 60). Colliders of radius 20 therefore overlap the ones beside them.
            n.setLocalPosition({float(i % 40) * 30, float(i / 40) * 30});
            if (i < 100) {
                auto& c = n.add<engine::Collider>();
                c.radius = 20;
                c.tag = "Obj";
            }
            if (i < 10) {
                n.add<engine::Rigidbody>();
                n.add<Mover>();
            }
            if (i >= 100 && i < 150) {
                auto& t = n.add<Ticker>();
                eng->routines().start(t, "tick", t.run());
            }
            if (i >= 150 && i < 200) pulse(n);
        }
    }
    // Each tween's end callback starts the next one, so the scale swings between 1.2 and 1.0. The
    // callback keeps this and a reference to the node, so Busy must not be moved or copied
    // elsewhere.
    void pulse(engine::Node& n) {
        // 1.1 lies midway between the two ends, so the test does not need the tween to land
        // exactly on either.
        const float to = n.localScale() > 1.1f ? 1.0f : 1.2f;
        eng->tweens().scale(n, to, 0.5f, [this, &n] { pulse(n); });
    }
};

void BM_BusyFrame(benchmark::State& state) {
    Busy busy;
    for (int i = 0; i < 120; ++i) busy.eng->frame(16667);  // warm-up: lists reach their sizes
    // Read after the warm-up, so building the scene and growing its lists do not count towards
    // allocs/frame.
    const long before = bench::gAllocations.load();
    int64_t frames = 0;
    for (auto _ : state) {
        busy.eng->frame(16667);
        ++frames;
    }
    state.counters["allocs/frame"] = double(bench::gAllocations.load() - before) / double(frames);
}
BENCHMARK(BM_BusyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
