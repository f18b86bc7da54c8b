#pragma once
#include <nlohmann/json.hpp>

namespace engine {
class Engine;
}

namespace app {

/// Registers the game's component types, so templates can name them.
void registerGameComponents(engine::Engine& engine);
/// Launches the game on `engine` (the start scene's entry).
void startGame(engine::Engine& engine);
/// Forgets the game's singletons, so the next engine starts clean.
void stopGame();
/// Whether the phone's back gesture is the game's now (it arrives as Escape): on every screen but
/// the main menu and the boot screen, where back leaves the game.
bool backGestureIsGame(engine::Engine& engine);
/// Adds the game's fields to the script's `state` object.
void addGameState(engine::Engine& engine, nlohmann::json& state);

}  // namespace app
