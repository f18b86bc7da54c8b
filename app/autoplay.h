#pragma once
#include <cstdint>
#include <functional>
#include <ostream>

#include "app/bot.h"

namespace app {

class Host;

struct AutoplayOptions {
    int runs = 1;
    BotKind bot = BotKind::Careful;
    /// Watch rewarded ads: the spin, the revive while one is loaded, the props' and the tripling.
    bool ads = false;
    /// Seeds the bot's own generators (the game's is seeded by the host).
    uint32_t seed = 0;
    /// Called after every frame (benchmarks time the frames and draw them).
    std::function<void()> frameDone;
};

/// Launches the game on `host` and plays `runs` whole runs through the pointer as a person would:
/// the menu's Play, the start screen, the run, the revive screen, the end screen and its climb,
/// closing every ad that shows. Writes one JSON line per run and a summary line to `out`. Throws
/// std::runtime_error naming the screen when the game stops answering (a screen that never leaves).
void runAutoplay(Host& host, const AutoplayOptions& options, std::ostream& out);

}  // namespace app
