#pragma once
#include <filesystem>
#include <functional>
#include <memory>

#include "ads/settings.h"
#include "app/options.h"
#include "engine/engine.h"

namespace engine {
class SdlPresenter;
}

namespace app {

/// Owns one engine and what drives it: the window or the headless clock, and the game on top.
class Host {
public:
    /// Builds the engine from the options; throws engine::AssetError / std::exception with a message.
    Host(const Options& options, const std::filesystem::path& exe);
    ~Host();

    engine::Engine& engine() { return *engine_; }
    const Options& options() const { return options_; }
    /// The game's settings, read when the host was built; bound to the game by start().
    const quorl::Settings& settings() const { return settings_; }

    /// Starts what the scene shows: the game, or the --template given.
    void start();
    /// Headless: runs `n` frames of 1/60 s of real time each.
    void runFrames(int n);
    /// Called after each frame runFrames runs (benchmarks draw and time the frame there).
    void setAfterFrame(std::function<void()> hook) { afterFrame_ = std::move(hook); }
    /// Headless: draws the scene off screen and writes it as a PNG.
    void screenshot(const std::filesystem::path& file);

    /// The window loop until the window closes. While the window is away (unfocused or minimised)
    /// the engine is suspended and the loop sleeps on the window's events.
    int runWindow();
    /// The headless loop for --seconds (or until killed).
    int runHeadless();

private:
    Options options_;
    quorl::Settings settings_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<engine::SdlPresenter> offscreen_;
    uint64_t frames_ = 0;
    std::function<void()> afterFrame_;
};

}  // namespace app
