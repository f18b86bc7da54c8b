#pragma once
#include "engine/scene/component.h"

namespace engine {
class Engine;
}

namespace quorl {

/// The one component of the start scene: initialises the game manager and opens the first screen.
class Entry : public engine::Component {
public:
    void awake() override;

private:
    void Init();
    void Show();
};

/// Binds the game to `engine` and places the entry in its scene (the game starts there).
void launch(engine::Engine& engine);
/// Unbinds the engine; every game singleton is forgotten with it.
void shutdown();

}  // namespace quorl
