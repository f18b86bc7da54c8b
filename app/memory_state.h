#pragma once
#include <nlohmann/json.hpp>

namespace engine {
class Engine;
}

namespace app {

/// Adds what a long run watches to the script's `state`: the scene's `nodes`, the process's
/// resident memory `rss` in bytes (where /proc tells it), and the pool's `created`, `highWater`
/// and `nodes` beside its idle counts.
void addMemoryState(engine::Engine& engine, nlohmann::json& state);

}  // namespace app
