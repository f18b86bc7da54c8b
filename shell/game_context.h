#pragma once
#include <functional>
#include <string>

namespace engine {
class Engine;
class Node;
}  // namespace engine

namespace quorl {

/// The engine the game runs on. The game's design reaches its managers through global singletons;
/// they all sit on this one engine, bound when the game starts.
engine::Engine& eng();
bool hasEngine();
/// Binds the game to `e` (nullptr: to none). Binding another engine first forgets every singleton
/// of the one bound before, so no host or test has to remember it.
void bindEngine(engine::Engine* e);

/// Registers how to forget one singleton; resetSingletons() forgets them all (bindEngine calls it
/// whenever the engine changes).
void onSingletonReset(std::function<void()> forget);
/// A new persistent root node named `name` in the bound engine's scene (a manager's own node).
engine::Node& createPersistentNode(const std::string& name);
void resetSingletons();

}  // namespace quorl
