#pragma once
#include <functional>

namespace engine {
class Engine;
}

namespace quorl {

/// The engine the game runs on. The game's design reaches its managers through global singletons;
/// they all sit on this one engine, bound when the game starts.
engine::Engine& eng();
bool hasEngine();
void bindEngine(engine::Engine* e);

/// Registers how to forget one singleton; resetSingletons() forgets them all (between tests, or
/// before the engine they live on is torn down).
void onSingletonReset(std::function<void()> forget);
void resetSingletons();

}  // namespace quorl
