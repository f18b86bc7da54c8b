// The menu's background creatures as the menu first draws them: every one of a route's six creatures baked
// through all 24 frames of its "idle" at one pixel per canvas unit, on the software renderer. Each
// benchmark's time is one route's whole bake; its counters are the texture bytes the frames hold
// (baked_MB), every malloc per baked frame (mallocs/frame) and the bytes of one screen-sized armature
// baked the same way (screen_MB), for comparison.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/alloc_counter.h"
#include "engine/render/armature.h"

namespace {

std::shared_ptr<const engine::ArmatureData> load(const std::string& res) {
    const std::string file = std::string(QUORL_SOURCE_ASSETS) + "/" + res + ".json";
    std::ifstream in(file);
    return engine::parseArmature(nlohmann::json::parse(in), file);
}

// Bytes of the 24 frames the renderer bakes for an armature of `w` x `h` units at one pixel per unit.
double bakedBytes(float w, float h) {
    auto side = [](float s) { return 2.0 * std::ceil((s * 1.1 + 4) / 2); };
    return side(w) * side(h) * 4 * engine::ArmatureRenderer::kFramesPerCycle;
}

void BM_BakeMenuCreatures(benchmark::State& state) {
    const std::string route = state.range(0) == 1 ? "garden" : "reef";
    std::vector<std::shared_ptr<const engine::ArmatureData>> creatures;
    for (int i = 1; i <= 6; ++i) creatures.push_back(load("Art/Menu/" + route + std::to_string(i)));
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    size_t bytes = 0;
    long allocs = 0, frames = 0;
    for (auto _ : state) {
        const long a0 = bench::gAllocations.load();
        engine::ArmatureRenderer armatures(renderer);
        for (const auto& c : creatures) {
            const float cycle = engine::armatureDuration(*c, "idle");
            for (int k = 0; k < engine::ArmatureRenderer::kFramesPerCycle; ++k)
                armatures.draw(*c, "idle",
                               cycle * (float(k) + 0.5f) / engine::ArmatureRenderer::kFramesPerCycle,
                               {360, 640}, 1, false, 1);
        }
        bytes = armatures.cacheBytes();
        allocs += bench::gAllocations.load() - a0;
        frames += long(creatures.size()) * engine::ArmatureRenderer::kFramesPerCycle;
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    state.counters["baked_MB"] = double(bytes) / 1e6;
    state.counters["mallocs/frame"] = frames ? double(allocs) / double(frames) : 0;
    state.counters["screen_MB"] = bakedBytes(720, 1280) / 1e6;
}
BENCHMARK(BM_BakeMenuCreatures)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
