#pragma once
// The composition root of the game's components: the one place above the game's folders that knows
// every component type a template may name.

namespace engine {
class Engine;
}

namespace quorl {

/// Registers every game component type with the engine's template loader.
void registerGameComponents(engine::Engine& engine);

}  // namespace quorl
