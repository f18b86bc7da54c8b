#include "shell/game_context.h"

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "engine/engine.h"

namespace quorl {

namespace {
std::atomic<engine::Engine*> gEngine{nullptr};
// Singletons may be made on a worker thread while the main thread makes others.
std::mutex gResetsMutex;
std::vector<std::function<void()>>& resets() {
    static std::vector<std::function<void()>> list;
    return list;
}
}  // namespace

engine::Engine& eng() {
    engine::Engine* e = gEngine.load(std::memory_order_acquire);
    if (!e) throw std::logic_error("the game is not bound to an engine");
    return *e;
}

bool hasEngine() { return gEngine != nullptr; }

void bindEngine(engine::Engine* e) {
    // Singletons of the engine bound before are forgotten while it is still bound, so that none
    // outlives it and the next engine starts clean.
    // The workers go first: they may be using a singleton.
    engine::Engine* before = gEngine.load();
    if (e != before) {
        if (before) before->workers().stopAll();
        resetSingletons();
    }
    gEngine.store(e, std::memory_order_release);
}

void onSingletonReset(std::function<void()> forget) {
    std::lock_guard lock(gResetsMutex);
    resets().push_back(std::move(forget));
}

engine::Node& createPersistentNode(const std::string& name) {
    engine::Node& node = eng().scene().create(name);
    node.setPersistent(true);
    return node;
}

void resetSingletons() {
    std::vector<std::function<void()>> list;
    {
        std::lock_guard lock(gResetsMutex);
        list = std::move(resets());
        resets().clear();
    }
    // Newest first: later singletons may refer to earlier ones.
    for (auto it = list.rbegin(); it != list.rend(); ++it) (*it)();
}

}  // namespace quorl
