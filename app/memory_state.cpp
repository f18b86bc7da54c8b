/*
 * Adds memory figures to the script's state: the scene's node count, the process's resident size,
 * and the object pool's totals when the game runs on the given engine.
 */
#include "app/memory_state.h"

#include <unistd.h>

#include <fstream>

#include "engine/engine.h"
#include "gameplay/object_pool.h"
#include "shell/game_context.h"

namespace app {

namespace {
size_t subtreeSize(const engine::Node& n) {
    // The node itself counts, so a leaf gives 1 and a parent with two leaves gives 3.
    size_t count = 1;
    for (const auto* c : n.children()) count += subtreeSize(*c);
    return count;
}

// Resident bytes from /proc/self/statm (its second field, in pages), or 0 where there is none.
long long residentBytes() {
    std::ifstream statm("/proc/self/statm");
    long long size = 0, resident = 0;
    if (!(statm >> size >> resident)) return 0;
    return resident * sysconf(_SC_PAGESIZE);
}
}  // namespace

void addMemoryState(engine::Engine& e, nlohmann::json& s) {
    size_t nodes = 0;
    for (const auto* r : e.scene().roots()) nodes += subtreeSize(*r);
    s["nodes"] = nodes;
    if (const long long rss = residentBytes()) s["rss"] = rss;
    using quorl::ObjectPool;
    if (!quorl::hasEngine() || &quorl::eng() != &e || !ObjectPool::Exists()) return;
    const auto& pool = ObjectPool::Instance();
    // Taken by reference, so idle counts already in the object stay; if there is no "pool" yet,
    // this creates it.
    auto& p = s["pool"];
    p["created"] = pool.Created();
    p["highWater"] = pool.HighWater();
    p["nodes"] = pool.CreatedNodes();
}

}  // namespace app
