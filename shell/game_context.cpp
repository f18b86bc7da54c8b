#include "shell/game_context.h"

#include <stdexcept>
#include <vector>

namespace quorl {

namespace {
engine::Engine* gEngine = nullptr;
std::vector<std::function<void()>>& resets() {
    static std::vector<std::function<void()>> list;
    return list;
}
}  // namespace

engine::Engine& eng() {
    if (!gEngine) throw std::logic_error("the game is not bound to an engine");
    return *gEngine;
}

bool hasEngine() { return gEngine != nullptr; }

void bindEngine(engine::Engine* e) {
    // Singletons of the engine bound before are forgotten while it is still bound, so that none
    // outlives it and the next engine starts clean.
    if (e != gEngine) resetSingletons();
    gEngine = e;
}

void onSingletonReset(std::function<void()> forget) { resets().push_back(std::move(forget)); }

void resetSingletons() {
    auto list = std::move(resets());
    resets().clear();
    // Newest first: later singletons may refer to earlier ones.
    for (auto it = list.rbegin(); it != list.rend(); ++it) (*it)();
}

}  // namespace quorl
